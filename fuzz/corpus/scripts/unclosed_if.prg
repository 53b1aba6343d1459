x := 1
IF x > 0
  ? "no ENDIF"
