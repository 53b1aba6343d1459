* The day's appointments, one line each, scrolled up as the day goes on.
SHOWFORMAT(0, 0, " Appointments  Fri 16.12.1994", 80, 31)
BOX(2, 4, 14, 60, "┌─┐│┘─└│ ", 48)
SHOW(2, 6, " Time   Patient    Owner          Reason ", 48)

list := ""
list := list + "08:30  Bello      Miller, Jane   Vaccination   "
list := list + "09:00  Minka      Schulz, Anna   Dental check  "
list := list + "09:45  Rocky      Weber, Tom     Limping       "
list := list + "10:30  Luna       Becker, Paul   Vaccination   "
list := list + "11:15  Sultan     Neumann, Ute   Hoof abscess  "
list := list + "14:00  Flocke     Koch, Maria    Claws         "
list := list + "14:30  Nero       Zimmer, Jan    Check-up      "
list := list + "15:00  Tiger      Braun, Ida     Vaccination   "
list := list + "16:15  Rex        Werner, Udo    Stitches out  "
list := list + "17:00  Emma       Walter, Nina   Worming       "
list := list + "17:30  Simba      König, Lars    Vaccination   "
list := list + "18:00  Paula      Lehmann, Pia   Shell check   "
list := list + "18:30  Amy        Hartmann, Sue  Ear drops     "
lines := LEN(list) / 47

* The window holds ten lines; each new one scrolls the others up, a
* moment after the last one (live; headless at once).
FOR i := 0 TO lines - 1
  INKEY(0.25)
  IF i > 9
    FACESCROLL(4, 5, 13, 59, 48, 1)
  ENDIF
  row := 4 + i
  IF row > 13
    row := 13
  ENDIF
  SHOWFORMAT(row, 6, SUBSTR(list, i * 47 + 1, 47), 53, 48)
  IF SUBSTR(list, i * 47 + 35, 11) == "Vaccination"
    BOX_ATTR(row, 6, row, 58, 62)     // vaccinations in yellow
  ENDIF
NEXT
SHOWFORMAT(24, 0, " Press a key to end.", 80, 112)
INKEY(600)     // ten minutes at most: headless, no wait
? lines, "appointments"
