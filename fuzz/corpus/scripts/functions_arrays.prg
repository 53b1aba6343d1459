LOCAL pets := {{"Bello", 3}, {"Rex", 7}}, total := 0
FOR i := 1 TO LEN(pets)
  total := total + Weight(pets[i], @i)
NEXT
DO CASE
CASE total > 5
  ? "heavy", total
OTHERWISE
  ? IIF(total == 0, "none", "light")
ENDCASE
a := ARRAY(3)
AFILL(a, "x")
AADD(a, a)
? ASCAN(a, "x"), PADL(STRTRAN(UPPER("abc"), "B", "-"), 5, "*"), VAL("12.5"), ROUND(2.55, 1)
? Fact(12)

FUNCTION Weight(pet, n)
  LOCAL w := pet[2]
RETURN w * 2

FUNCTION Fact(n)
RETURN IIF(n <= 1, 1, n * Fact(n - 1))
