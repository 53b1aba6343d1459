x := 1
FOR i := 1 TO 1100
  x := x * 2
NEXT
n := x - x
* NaN compares equal to itself and prints as -nan.
? n == n, n
* A FOR whose limit is NaN never ends.
FOR i := 1 TO n
NEXT
