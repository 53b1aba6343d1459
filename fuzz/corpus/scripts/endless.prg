n := 0
DO WHILE .T.
  n := n + 1
ENDDO
