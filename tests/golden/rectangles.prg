// Save, restore, recolour and scroll rectangles.
FOR r := 0 TO 5
  SHOW(r, 0, "row " + STR(r, 1) + " abcdefghij", 7 + r * 16)
NEXT
buffer := SPACE(2 * 2 * 4)
SAVESCR(0, 4, 1, 7, buffer)              // two rows of four cells
? LEN(buffer), SUBSTR(buffer, 1, 1), ASC(SUBSTR(buffer, 2, 1))
RESTSCR(10, 40, 11, 43, buffer)          // the same shape elsewhere
RESTSCR(13, 40, 13, 47, buffer)          // one row of eight: laid out by the new width
short := SPACE(5)
SAVESCR(2, 0, 3, 9, short)               // stops after two cells and a half
? short
RESTSCR(15, 0, 15, 9, "XaYbZ")           // X, Y and a lone Z without its attribute
BOX_ATTR(0, 0, 1, 3, 78)                 // colours only, the text stays
FACESCROLL(2, 0, 5, 20, 31, 1)           // up: rows 3 to 5 move to 2 to 4
FACESCROLL(17, 0, 20, 20, 47, -1)        // down on blank rows
FACESCROLL(22, 70, 23, 79, 64, 0)        // blanked in red
BOX_ATTR(5, 5, 4, 4, 0)                  // empty: nothing changes
