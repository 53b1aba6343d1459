* The live terminal's text cursor: where the runtime's output left it,
* hidden by SETCURSOR(0) when H is pressed; Q ends it.
@ 5, 10 SAY "cursor after this"
k := 0
DO WHILE k != 113
  k := INKEY(0)
  IF k == 104
    SETCURSOR(0)
    @ 6, 10 SAY "hidden"
  ENDIF
ENDDO
