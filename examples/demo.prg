* VetDesk: the main screen of a veterinary practice, as its scripts draw it
* with the screen module. Live, it answers the keyboard and the mouse:
* Alt, Alt+letter or a click opens the menus; the arrow keys, PgUp, PgDn
* and clicks move through the patient list; Enter or a second click on a
* patient opens its card, which a key or a click closes; Esc or File, Exit
* leaves. Left alone for five minutes, or run headless once its keys are
* spent, it ends on the main screen.

* Colours: attribute = background * 16 + foreground.
desk := 23         // light grey on blue
title := 31        // white on blue
bar := 112         // black on light grey
hot := 116         // red on light grey
listc := 31        // white on blue
head := 30         // yellow on blue
chosen := 47       // white on green
panel := 48        // black on cyan
value := 63        // white on cyan
alarm := 79        // white on red
shadow := 8        // dark grey on black

double := "╔═╗║╝═╚║ "
single := "┌─┐│┘─└│ "

* One patient a record of 58 bytes: name 10, species 11, breed 13,
* owner 14, next vaccination 10.
pets := ""
pets := pets + "Bello     Dog        Labrador     Miller, Jane  03.02.1995"
pets := pets + "Minka     Cat        Persian      Schulz, Anna  11.01.1995"
pets := pets + "Rocky     Dog        Boxer        Weber, Tom    27.12.1994"
pets := pets + "Hansi     Budgie                  Fischer, Eva  -         "
pets := pets + "Luna      Cat        Siamese      Becker, Paul  19.03.1995"
pets := pets + "Max       Dog        Dachshund    Hoffmann, K.  05.01.1995"
pets := pets + "Flocke    Rabbit     Lop          Koch, Maria   22.02.1995"
pets := pets + "Balou     Dog        Newfoundland Richter, Ben  14.04.1995"
pets := pets + "Susi      Cat        European     Wolf, Greta   30.12.1994"
pets := pets + "Sultan    Horse      Hanoverian   Neumann, Ute  08.05.1995"
pets := pets + "Krümel    Guinea pig              Schwarz, Lea  -         "
pets := pets + "Nero      Dog        Shepherd     Zimmer, Jan   17.01.1995"
pets := pets + "Tiger     Cat        Maine Coon   Braun, Ida    02.03.1995"
pets := pets + "Fips      Ferret                  Krüger, Ole   24.02.1995"
pets := pets + "Amy       Dog        Poodle       Hartmann, Sue 09.01.1995"
pets := pets + "Mausi     Cat        Ragdoll      Lange, Rita   13.02.1995"
pets := pets + "Rex       Dog        Rottweiler   Werner, Udo   28.12.1994"
pets := pets + "Paula     Tortoise   Greek        Lehmann, Pia  -         "
pets := pets + "Simba     Cat        Bengal       König, Lars   21.03.1995"
pets := pets + "Emma      Dog        Beagle       Walter, Nina  06.02.1995"
count := LEN(pets) / 58
visible := 14      // list rows 6 to 19

* Six menus of four items, 16 bytes an item; titles 11 columns apart.
titles := "File       Patients   Clients    Services   Invoices   Help"
items := ""
items := items + "New patient     Print list      Back up data    Exit            "
items := items + "Find...         Edit record     History         Vaccinations    "
items := items + "Find...         New client      Accounts        Letters         "
items := items + "Treatments      Medicines       Price list      Suppliers       "
items := items + "New invoice     Open items      Daily total     Reminders       "
items := items + "Keys            Mouse           Colours         About           "

mouse := MOUSEFACE()

* The desk, the title bar, the menu bar and the status line.
BOX(0, 0, 24, 79, REPLICATE("░", 9), desk)
SHOWFORMAT(0, 0, " VetDesk 3.2  " + CHR(179) + "  Riverside Animal Clinic", 80, title)
SHOW(0, 65, "Fri 16.12.1994", head)
SHOWFORMAT(1, 0, "  " + titles, 80, bar)
FOR m := 0 TO 5
  BOX_ATTR(1, 2 + m * 11, 1, 2 + m * 11, hot)
NEXT
SHOWFORMAT(24, 0, " Alt Menu  " + CHR(24) + CHR(25) + " PgUp PgDn Select  Enter Card  Esc Quit", 80, bar)
BOX_ATTR(24, 1, 24, 3, hot)
BOX_ATTR(24, 11, 24, 12, hot)
BOX_ATTR(24, 14, 24, 22, hot)
BOX_ATTR(24, 31, 24, 35, hot)
BOX_ATTR(24, 43, 24, 45, hot)

* The patient list, with a shadow and scroll arrows.
BOX(3, 2, 20, 51, double, listc)
SHOW(3, 4, " Patients ", head)
SHOWFORMAT(4, 3, " Name      Species    Breed        Owner", 48, head)
SHOW(5, 2, "╟" + REPLICATE("─", 48) + "╢", listc)
SHOW(6, 51, "▲", listc)
SHOW(19, 51, "▼", listc)
BOX_ATTR(4, 52, 21, 53, shadow)
BOX_ATTR(21, 4, 21, 53, shadow)

* The card of the chosen patient.
BOX(3, 55, 11, 78, single, panel)
SHOW(3, 57, " Patient ", panel)
SHOW(5, 57, "Name", panel)
SHOW(6, 57, "Species", panel)
SHOW(7, 57, "Breed", panel)
SHOW(8, 57, "Owner", panel)
SHOW(9, 57, "Vaccine", panel)
BOX_ATTR(4, 79, 12, 79, shadow)
BOX_ATTR(12, 57, 12, 79, shadow)

* Vaccinations due this month.
BOX(14, 55, 20, 78, single, alarm)
SHOW(14, 57, " Due in December ", alarm)
row := 15
FOR i := 0 TO count - 1
  due := SUBSTR(pets, i * 58 + 49, 10)
  IF SUBSTR(due, 4, 7) == "12.1994" .AND. row < 19
    row := row + 1
    SHOWFORMAT(row, 57, SUBSTR(pets, i * 58 + 1, 10) + " " + due, 21, alarm)
  ENDIF
NEXT
BOX_ATTR(15, 79, 21, 79, shadow)
BOX_ATTR(21, 57, 21, 79, shadow)

first := 0         // the patient in the top list row
sel := 0           // the chosen patient
old := -1
shift := visible   // rows the list scrolled: all of them need drawing
popup := ""        // a message to show in a window, if any
menubuf := SPACE(2 * 7 * 20)
popbuf := SPACE(2 * 8 * 53)
idle := 0
lastb := 0
lastalt := ALTKEY()
armed := .F.       // Alt went down alone and may open the menus
leave := .F.       // File, Exit was chosen
lastpos := ""
mr := 0
mc := 0

DO WHILE idle < 3000
  * Draw what changed: rows the list scrolled in, the old and the new choice.
  IF shift != 0 .OR. old != sel
    FOR i := first TO first + visible - 1
      IF i == sel .OR. i == old .OR. (shift > 0 .AND. i >= first + visible - shift) ;
          .OR. (shift < 0 .AND. i < first - shift)
        a := listc
        IF i == sel
          a := chosen
        ENDIF
        SHOWFORMAT(6 + i - first, 3, " " + SUBSTR(pets, i * 58 + 1, 47), 48, a)
      ENDIF
    NEXT
    rec := SUBSTR(pets, sel * 58 + 1, 58)
    SHOWFORMAT(5, 65, SUBSTR(rec, 1, 10), 13, value)
    SHOWFORMAT(6, 65, SUBSTR(rec, 11, 11), 13, value)
    SHOWFORMAT(7, 65, SUBSTR(rec, 22, 13), 13, value)
    SHOWFORMAT(8, 65, SUBSTR(rec, 35, 14), 13, value)
    SHOWFORMAT(9, 65, SUBSTR(rec, 49, 10), 13, value)
    shift := 0
    old := sel
  ENDIF

  IF LEN(popup) > 0
    * A window over whatever is there, and back again after a key.
    SAVESCR(8, 14, 15, 66, popbuf)
    BOX(8, 14, 14, 64, double, alarm)
    BOX_ATTR(9, 65, 15, 66, shadow)
    BOX_ATTR(15, 16, 15, 66, shadow)
    SHOWFORMAT(10, 17, SUBSTR(popup, 1, 45), 45, alarm)
    SHOWFORMAT(11, 17, SUBSTR(popup, 46, 45), 45, alarm)
    SHOWFORMAT(13, 17, "Press a key or click.", 45, alarm)
    * A key or a new click closes it; the click that opened it is still down.
    lastb := MOUSEKEY(@mr, @mc)
    waited := 0
    DO WHILE waited < 3000
      k := INKEY(0.1)
      b := MOUSEKEY(@mr, @mc)
      IF k != 0 .OR. (b != 0 .AND. lastb == 0)
        EXIT
      ENDIF
      lastb := b
      waited := waited + 1
    ENDDO
    lastb := b
    RESTSCR(8, 14, 15, 66, popbuf)
    popup := ""
  ENDIF

  k := INKEY(0.1)
  b := MOUSEKEY(@mr, @mc)
  alt := ALTKEY()
  click := b != 0 .AND. lastb == 0
  * Alt opens the menus when it is let go with nothing pressed meanwhile,
  * so that Alt+P still reaches the Patients menu.
  IF alt == 1 .AND. lastalt == 0
    armed := .T.
  ENDIF
  IF k != 0 .OR. click
    armed := .F.
  ENDIF
  alttap := alt == 0 .AND. lastalt == 1 .AND. armed
  IF alt == 0
    armed := .F.
  ENDIF
  altmoved := alt != lastalt
  lastb := b
  lastalt := alt
  IF mouse == 1
    pos := "Mouse " + STR(mr, 2) + "," + STR(mc, 2)
    IF pos != lastpos .OR. LEN(pos) != LEN(lastpos)
      SHOWFORMAT(24, 65, pos, 15, bar)
      lastpos := pos
    ENDIF
  ENDIF
  IF k == 0 .AND. !click .AND. !altmoved
    idle := idle + 1
    LOOP
  ENDIF
  idle := 0

  * Which menu opens, if any: Alt alone, Alt+letter, or a click on a title.
  m := -1
  IF alttap
    m := 0
  ELSEIF k == 289
    m := 0
  ELSEIF k == 281
    m := 1
  ELSEIF k == 302
    m := 2
  ELSEIF k == 287
    m := 3
  ELSEIF k == 279
    m := 4
  ELSEIF k == 291 .OR. k == 28
    m := 5
  ELSEIF click .AND. mr == 1 .AND. mc >= 1 .AND. mc < 67
    m := INT((mc - 1) / 11)
  ENDIF

  IF m >= 0
    * What opened the menu is used up; the menu takes the keys from here.
    k := 0
    click := .F.
  ENDIF
  DO WHILE m >= 0
    col := 2 + m * 11
    item := 0
    SAVESCR(2, col - 1, 8, col + 18, menubuf)
    BOX(2, col - 1, 7, col + 16, single, bar)
    BOX_ATTR(3, col + 17, 8, col + 18, shadow)
    BOX_ATTR(8, col + 1, 8, col + 18, shadow)
    BOX_ATTR(1, col - 1, 1, col + 9, chosen)
    redraw := .T.
    action := 0      // 1 another menu, 2 close, 3 choose the item
    DO WHILE action == 0 .AND. idle < 3000
      IF redraw
        FOR j := 0 TO 3
          a := bar
          IF j == item
            a := title
          ENDIF
          SHOWFORMAT(3 + j, col, " " + SUBSTR(items, m * 64 + j * 16 + 1, 16), 16, a)
        NEXT
        redraw := .F.
      ENDIF
      k := INKEY(0.1)
      b := MOUSEKEY(@mr, @mc)
      alt := ALTKEY()
      click := b != 0 .AND. lastb == 0
      altdown := alt == 1 .AND. lastalt == 0
      lastb := b
      lastalt := alt
      IF k == 0 .AND. !click .AND. !altdown
        idle := idle + 1
        LOOP
      ENDIF
      idle := 0
      IF k == 27 .OR. altdown
        action := 2
        armed := .F.
      ELSEIF k == 5
        item := (item + 3) % 4
        redraw := .T.
      ELSEIF k == 24
        item := (item + 1) % 4
        redraw := .T.
      ELSEIF k == 19
        m := (m + 5) % 6
        action := 1
      ELSEIF k == 4
        m := (m + 1) % 6
        action := 1
      ELSEIF k == 13
        action := 3
      ELSEIF click .AND. mr >= 3 .AND. mr <= 6 .AND. mc >= col .AND. mc < col + 16
        item := mr - 3
        action := 3
      ELSEIF click .AND. mr == 1 .AND. mc >= 1 .AND. mc < 67
        m := INT((mc - 1) / 11)
        action := 1
      ELSEIF click
        action := 2
      ENDIF
    ENDDO
    RESTSCR(2, col - 1, 8, col + 18, menubuf)
    BOX_ATTR(1, col - 1, 1, col + 9, bar)
    BOX_ATTR(1, col, 1, col, hot)
    IF action == 3 .AND. m == 0 .AND. item == 3
      leave := .T.   // File, Exit
    ELSEIF action == 3
      popup := SUBSTR(items, m * 64 + item * 16 + 1, 16)
      popup := popup + SPACE(45 - LEN(popup)) + "is not part of this demonstration."
    ENDIF
    IF action != 1
      m := -1
    ENDIF
    * The key or click that closed the menu is spent.
    k := 0
    click := .F.
  ENDDO

  IF leave
    EXIT
  ENDIF

  * Moving through the list.
  newsel := sel
  IF k == 5
    newsel := sel - 1
  ELSEIF k == 24
    newsel := sel + 1
  ELSEIF k == 18
    newsel := sel - visible
  ELSEIF k == 3
    newsel := sel + visible
  ELSEIF k == 1
    newsel := 0
  ELSEIF k == 6
    newsel := count - 1
  ELSEIF k == 13
    popup := "Next vaccination of " + SUBSTR(pets, sel * 58 + 1, 10)
    popup := popup + SPACE(45 - LEN(popup)) + "due on " + SUBSTR(pets, sel * 58 + 49, 10)
  ELSEIF k == 27
    EXIT
  ELSEIF click .AND. mc == 51 .AND. mr == 6
    newsel := sel - 1
  ELSEIF click .AND. mc == 51 .AND. mr == 19
    newsel := sel + 1
  ELSEIF click .AND. mr >= 6 .AND. mr <= 19 .AND. mc >= 3 .AND. mc <= 50
    newsel := first + mr - 6
    IF newsel == sel
      popup := "Next vaccination of " + SUBSTR(pets, sel * 58 + 1, 10)
      popup := popup + SPACE(45 - LEN(popup)) + "due on " + SUBSTR(pets, sel * 58 + 49, 10)
    ENDIF
  ENDIF
  IF newsel < 0
    newsel := 0
  ELSEIF newsel > count - 1
    newsel := count - 1
  ENDIF
  IF newsel < first
    shift := newsel - first
  ELSEIF newsel > first + visible - 1
    shift := newsel - (first + visible - 1)
  ENDIF
  IF shift != 0
    * Scroll the rows that stay; the loop above draws the ones that come in.
    FACESCROLL(6, 3, 19, 50, listc, shift)
    first := first + shift
  ENDIF
  sel := newsel
ENDDO
