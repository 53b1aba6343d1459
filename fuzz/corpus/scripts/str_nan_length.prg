x := 1
FOR i := 1 TO 1100
  x := x * 2
NEXT
n := x - x
? STR(1, n)
