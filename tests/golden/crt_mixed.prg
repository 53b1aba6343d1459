// The screen module's functions and the runtime's commands on one screen:
// neither moves the other's cursor, and the runtime saves and restores
// what the module drew.
SET COLOR TO W/B
CLS
@ 1, 2 SAY "runtime"
BOX(3, 2, 7, 30, "╔═╗║╝═╚║ ", 31)
SHOWFORMAT(5, 4, "module text", 20, 30)
?? " <cursor> " + STR(ROW(), 2) + STR(COL(), 3)   // SHOW left the runtime's cursor
module := SAVESCREEN(3, 2, 7, 30)
RESTSCREEN(10, 40, 14, 68, module)
@ 12, 42 SAY "runtime over module" COLOR "GR+/B"
buffer := SPACE(2 * 5 * 29)
SAVESCR(10, 40, 14, 68, buffer)
RESTSCR(16, 2, 20, 30, buffer)
BOX_ATTR(16, 2, 20, 30, 78)
@ 22, 0 SAY "done"
