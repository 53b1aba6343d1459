// The console and the cursor: ? and ?? at the runtime's cursor, wrapping
// at the right edge and scrolling at the bottom; @ ... SAY, DEVOUT and
// DISPOUT at a place, clipped to the screen.
FOR i := 1 TO 26
  ? "line", i
NEXT
?? " and more"                           // joins the last line
? REPLICATE("w", 85)                     // wraps onto the next row, which scrolls in
@ 2, 10 SAY "said here"
?? "<"                                   // ?? goes on from the SAY's end
@ 3, 10 SAY 1234.5 PICTURE "9,999.99"
@ 4, 10 SAY DATE() == DATE()
DEVPOS(5, 10)
DEVOUT("devout", "W+/B")
DISPOUT("+dispout")
SETPOS(6, 70)
DISPOUT(STR(ROW(), 2))
DISPOUT(STR(COL(), 3))  // clipped: one cell left
@ 7, 75 SAY "clipped at the right"     // five cells show
@ 8, -3 SAY "abcdef"                    // "def" from column 0
@ 30, 0 SAY "off the screen"            // nothing
@ 9, 0 SAY "row " + STR(ROW(), 2) + " col " + STR(COL(), 3)
old := SETCURSOR(0)
@ 10, 0 SAY "cursor was " + STR(old, 1) + ", now " + STR(SETCURSOR(), 1)
SET CURSOR ON
@ 11, 0 SAY "SET CURSOR ON: " + STR(SETCURSOR(), 1)
@ 12, 0 SAY STR(MAXROW(), 2) + STR(MAXCOL(), 3)
@ 13, 5
?? "after @ row, col (the row blanked from there)"
