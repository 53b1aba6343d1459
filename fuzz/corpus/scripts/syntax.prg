a := ((((((((((1))))))))))
? a +;
  2 ;

? @a
FOR i := 1 TO 3 STEP 0
NEXT
