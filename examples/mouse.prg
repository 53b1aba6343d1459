* Where the mouse is and which buttons are down, until Esc or a right click.
found := MOUSEFACE()
SHOWFORMAT(0, 0, " Mouse test: move, click; Esc or the right button ends", 80, 112)
IF found == 0
  SHOW(2, 2, "No mouse driver.", 79)
  QUIT
ENDIF
MOUSESHOW()
row := 0
col := 0
idle := 0
DO WHILE idle < 600
  buttons := MOUSEKEY(@row, @col)
  SHOWFORMAT(2, 2, "row " + STR(row, 2) + "  column " + STR(col, 2) + "  buttons " + STR(buttons, 1), 40, 31)
  IF ALTKEY() == 1
    SHOW(3, 2, "Alt is held", 78)
  ELSE
    SHOWFORMAT(3, 2, "", 11, 7)
  ENDIF
  IF buttons == 2 .OR. INKEY(0.05) == 27
    EXIT
  ENDIF
  idle := idle + 1
ENDDO
MOUSEHIDE()
