* The probe of the tests in real terminal emulators. Row 0: colour blocks
* to photograph; at columns 60-69 a block that turns from red to green
* and back on each X key, so that a test knows what came before the X has
* been seen; at 70-79 ALTKEY(), green for 1, red for 0. Rows 1-24: a log of what the script saw, a line for each
* change, scrolled up from the bottom: "key CODE", "alt ALTKEY()",
* "mouse BUTTONS ROW COLUMN". Esc ends it; the test reads the log from the
* screen's dump.
MOUSEFACE()
MOUSESHOW()
SHOWFORMAT(0, 0, "", 10, 31)     // blue
SHOWFORMAT(0, 10, "", 10, 47)    // green
SHOWFORMAT(0, 20, "", 10, 79)    // red
SHOWFORMAT(0, 30, "", 10, 112)   // light grey
SHOWFORMAT(0, 40, "", 10, 111)   // brown
SHOWFORMAT(0, 50, "", 10, 15)    // black
SHOWFORMAT(0, 60, "", 10, 79)
green := .F.
row := 1
k := 0
lastalt := -1
lastmouse := ""
mr := 0
mc := 0
DO WHILE k != 27
  k := INKEY(0.02)
  b := MOUSEKEY(@mr, @mc)
  alt := ALTKEY()
  * Each entry 16 bytes.
  out := ""
  IF k == 88 .OR. k == 120
    green := !green
    IF green
      SHOWFORMAT(0, 60, "", 10, 47)
    ELSE
      SHOWFORMAT(0, 60, "", 10, 79)
    ENDIF
  ELSEIF k != 0
    out := out + "key" + STR(k, 5) + SPACE(8)
  ENDIF
  IF alt != lastalt
    out := out + "alt" + STR(alt, 2) + SPACE(11)
    lastalt := alt
    IF alt == 1
      SHOWFORMAT(0, 70, "", 10, 47)
    ELSE
      SHOWFORMAT(0, 70, "", 10, 79)
    ENDIF
  ENDIF
  mouse := STR(b, 2) + STR(mr, 3) + STR(mc, 3)
  IF .NOT. (mouse == lastmouse)   // exact: != on strings compares prefixes
    out := out + "mouse" + mouse + SPACE(3)
    lastmouse := mouse
  ENDIF
  FOR i := 0 TO LEN(out) / 16 - 1
    IF row > 24
      FACESCROLL(1, 0, 24, 79, 7, 1)
      row := 24
    ENDIF
    SHOWFORMAT(row, 0, SUBSTR(out, i * 16 + 1, 16), 80, 7)
    row := row + 1
  NEXT
ENDDO
