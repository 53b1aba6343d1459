* The live terminal's probe: a screen with the colours and glyphs to check,
* and lines that show what INKEY, MOUSEKEY and ALTKEY return. Q ends it,
* E makes a script error.
MOUSEFACE()
MOUSESHOW()
BOX(0, 0, 24, 79, "╔═╗║╝═╚║ ", 31)
SHOW(1, 2, "Live terminal probe", 30)
SHOW(2, 2, "░▒▓█ ☺♥ é ß ½", 31)
SHOW(3, 2, " yellow on red ", 78)
SHOW(3, 20, " blinking ", 158)
SHOW(4, 2, " chosen ", 47)
SET CONSOLE OFF   // the `?` lines only to the output, shown after the run
? "probe started"
k := 0
r := 0
c := 0
alt := 0
taps := 0     // times Alt went down alone
DO WHILE k != 113
  k := INKEY(0.05)
  IF k != 0
    SHOWFORMAT(5, 2, "key" + STR(k, 6), 20, 31)
  ENDIF
  IF k == 101
    k := "a" + 1
  ENDIF
  b := MOUSEKEY(@r, @c)
  SHOWFORMAT(6, 2, "mouse" + STR(r, 3) + STR(c, 3) + STR(b, 2), 20, 31)
  IF ALTKEY() == 1 .AND. alt == 0
    taps := taps + 1
  ENDIF
  alt := ALTKEY()
  SHOWFORMAT(7, 2, "alt" + STR(alt, 2) + STR(taps, 3), 20, 31)
ENDDO
? "probe ended"
