// Colours: SET COLOR TO, SETCOLOR(), COLOR clauses, COLORSELECT and SET
// INTENSITY, and the colour strings' letters, numbers and marks.
SET COLOR TO W+/B
CLS
? "W+/B on a cleared screen:", SETCOLOR()
SET COLOR TO GR+/R, N/W
? "standard only changed:", SETCOLOR()
SETCOLOR("1/7")
? "numbers", SETCOLOR()
old := SETCOLOR(",,,,*W/B")
? "unselected alone:", SETCOLOR()
SETCOLOR("")
? "defaults:", SETCOLOR()
@ 8, 0 SAY "U" COLOR "U"
@ 8, 2 SAY "I" COLOR "I"
@ 8, 4 SAY "X" COLOR "X/G"
@ 8, 6 SAY "*" COLOR "*R/W"
@ 8, 8 SAY "+" COLOR "B/W+"
@ 8, 10 SAY "first of the clause" COLOR "BG/N,R/W"
@ 8, 30 SAY "empty clause" COLOR ""
SETCOLOR("W/N,GR+/B")
COLORSELECT(1)
@ 9, 0 SAY "enhanced selected"
SET INTENSITY OFF
@ 10, 0 SAY "intensity off: standard"
SET INTENSITY ON
@ 11, 0 SAY "intensity on: enhanced"
COLORSELECT(0)
@ 12, 0 SAY "standard again"
SET(_SET_COLOR, "R/W")
@ 13, 0 SAY "through SET(): " + SETCOLOR()
SET COLOR TO
@ 14, 0 SAY "SET COLOR TO: " + SETCOLOR()
