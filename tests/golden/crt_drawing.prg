#include "box.ch"
// Drawing: SCROLL, @ ... CLEAR, DISPBOX and its commands, the screen
// saved and restored whole or in regions, each clipped to the screen.
SETCOLOR("W/B")
CLS
SETCOLOR("W/N")
FOR r := 0 TO 5
  @ r, 0 SAY "row " + STR(r, 1) + " abcdefghij"
NEXT
SCROLL(0, 0, 2, 9, 1)                    // up one: rows 1, 2 to 0, 1
SCROLL(3, 4, 5, 8, -1)                   // down one in a narrow region
SCROLL(4, 12, 5, 15)                     // blanked
@ 1, 30, 3, 40 BOX B_DOUBLE
@ 1, 42 TO 3, 52
@ 1, 54 TO 3, 64 DOUBLE COLOR "GR+/R"
DISPBOX(1, 66, 3, 79, "12345678.", "N/W")
@ 4, 30, 6, 40 BOX "*"                   // one character: it makes the whole frame
DISPBOX(7, 70, 9, 85, 2)                 // the right side off the screen
@ 10, 10 SAY "cursor after a box " + STR(ROW(), 2) + STR(COL(), 3)
DISPBOX(22, -5, 30, 5, B_SINGLE + "#")   // left and bottom off the screen
@ 12, 0 CLEAR TO 12, 9
shot := SAVESCREEN(1, 30, 3, 40)
? LEN(shot)
RESTSCREEN(13, 30, 15, 40, shot)
RESTSCREEN(17, 30, 17, 64, shot)         // laid out by the new width
RESTSCREEN(19, 30, 20, 40, LEFT(shot, 25)) // stops after twelve cells
RESTSCREEN(20, 75, 20, 90, shot)         // clipped at the right
? LEN(SAVESCREEN(24, 70, 30, 90)), LEN(SAVESCREEN(5, 5, 4, 4))
SAVE SCREEN TO whole
@ 0, 0 CLEAR
RESTORE SCREEN FROM whole
SAVE SCREEN
@ 11, 0 CLEAR TO 11, 79
RESTORE SCREEN
DISPBEGIN()
DISPBEGIN()
? DISPCOUNT()
DISPEND()
DISPEND()
DISPEND()
?? DISPCOUNT()
