* The day's appointments, one line each, scrolled up as the day goes on.

* Time, patient, owner, reason.
LOCAL day := { ;
    {"08:30", "Bello", "Miller, Jane", "Vaccination"}, ;
    {"09:00", "Minka", "Schulz, Anna", "Dental check"}, ;
    {"09:45", "Rocky", "Weber, Tom", "Limping"}, ;
    {"10:30", "Luna", "Becker, Paul", "Vaccination"}, ;
    {"11:15", "Sultan", "Neumann, Ute", "Hoof abscess"}, ;
    {"14:00", "Flocke", "Koch, Maria", "Claws"}, ;
    {"14:30", "Nero", "Zimmer, Jan", "Check-up"}, ;
    {"15:00", "Tiger", "Braun, Ida", "Vaccination"}, ;
    {"16:15", "Rex", "Werner, Udo", "Stitches out"}, ;
    {"17:00", "Emma", "Walter, Nina", "Worming"}, ;
    {"17:30", "Simba", "König, Lars", "Vaccination"}, ;
    {"18:00", "Paula", "Lehmann, Pia", "Shell check"}, ;
    {"18:30", "Amy", "Hartmann, Sue", "Ear drops"}}

SHOWFORMAT(0, 0, " Appointments  Fri 16.12.1994", 80, 31)
BOX(2, 4, 14, 60, "┌─┐│┘─└│ ", 48)
SHOW(2, 6, " Time   Patient    Owner          Reason ", 48)

* The window holds ten lines; each new one scrolls the others up, a
* moment after the last one (live; headless at once).
FOR i := 1 TO LEN(day)
  INKEY(0.25)
  IF i > 10
    FACESCROLL(4, 5, 13, 59, 48, 1)
  ENDIF
  row := MIN(3 + i, 13)
  ShowVisit(row, day[i])
NEXT
SHOWFORMAT(24, 0, " Press a key to end.", 80, 112)
INKEY(600)     // ten minutes at most: headless, no wait
? LEN(day), "appointments"

PROCEDURE ShowVisit(row, visit)
  SHOWFORMAT(row, 6, PADR(visit[1], 7) + PADR(visit[2], 11) + PADR(visit[3], 15) + visit[4], 53, 48)
  IF visit[4] == "Vaccination"
    BOX_ATTR(row, 6, row, 58, 62)     // vaccinations in yellow
  ENDIF
RETURN
