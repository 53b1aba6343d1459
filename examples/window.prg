* A window with a shadow over whatever is on the screen, saved and
* restored: the pattern behind every pop-up of the application.
BOX(0, 0, 24, 79, REPLICATE("▒", 9), 23)
SHOWFORMAT(0, 0, " Appointments for Friday", 80, 112)

saved := SPACE(2 * 6 * 32)
SAVESCR(5, 10, 10, 41, saved)
BOX(5, 10, 9, 39, "╔═╗║╝═╚║ ", 31)     // double frame, white on blue
BOX_ATTR(6, 40, 10, 41, 8)            // the shadow: dark grey on black
BOX_ATTR(10, 12, 10, 41, 8)
SHOWFORMAT(7, 12, "Next vaccination: Bello", 26, 30)
? "waiting for a key:", INKEY(0)
RESTSCR(5, 10, 10, 41, saved)
SHOWFORMAT(12, 10, "The window is gone; the desk is as it was.", 60, 31)
SHOWFORMAT(13, 10, "Press a key to end.", 60, 31)
INKEY(600)     // ten minutes at most: headless, no wait
