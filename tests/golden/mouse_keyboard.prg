// args: --mouse 639,199,3 --shift 0x48
// The mouse and the keyboard, with every service call traced.
r := -1
c := -1
MOUSESHOW()                  // before MOUSEFACE: no driver call
? MOUSEFACE()                // 1: a driver answered
? MOUSEKEY(@r, @c), r, c     // 3 24 79
? MOUSEKEY(r, c), r, c       // by value: nothing stored
? ALTKEY()                   // Alt with Num Lock on: 1
MOUSESHOW()
SHOW(0, 0, "x", 7)           // hide and show around the write
MOUSEHIDE()
