/* set.ch: the setting numbers SET() takes, one per SET command. textvid's
   own header, written from the documented names and values. The runtime's
   SET() table is numbered from this list; a test holds the two in step. */

#ifndef _SET_CH
#define _SET_CH

#define _SET_EXACT         1   // SET EXACT: logical
#define _SET_FIXED         2   // SET FIXED: logical
#define _SET_DECIMALS      3   // SET DECIMALS: numeric
#define _SET_DATEFORMAT    4   // SET DATE: character, e.g. "mm/dd/yy"
#define _SET_EPOCH         5   // SET EPOCH: numeric year
#define _SET_PATH          6   // SET PATH: character
#define _SET_DEFAULT       7   // SET DEFAULT: character
#define _SET_EXCLUSIVE     8   // SET EXCLUSIVE: logical
#define _SET_SOFTSEEK      9   // SET SOFTSEEK: logical
#define _SET_UNIQUE       10   // SET UNIQUE: logical
#define _SET_DELETED      11   // SET DELETED: logical
#define _SET_CANCEL       12   // SETCANCEL(): logical
#define _SET_DEBUG        13   // ALTD(): numeric
#define _SET_TYPEAHEAD    14   // SET TYPEAHEAD: numeric
#define _SET_COLOR        15   // SETCOLOR(): character
#define _SET_CURSOR       16   // SETCURSOR(): numeric
#define _SET_CONSOLE      17   // SET CONSOLE: logical
#define _SET_ALTERNATE    18   // SET ALTERNATE ON/OFF: logical
#define _SET_ALTFILE      19   // SET ALTERNATE TO: character
#define _SET_DEVICE       20   // SET DEVICE: "SCREEN" or "PRINTER"
#define _SET_EXTRA        21   // reserved: logical
#define _SET_EXTRAFILE    22   // reserved: character
#define _SET_PRINTER      23   // SET PRINTER ON/OFF: logical
#define _SET_PRINTFILE    24   // SET PRINTER TO: character
#define _SET_MARGIN       25   // SET MARGIN: numeric
#define _SET_BELL         26   // SET BELL: logical
#define _SET_CONFIRM      27   // SET CONFIRM: logical
#define _SET_ESCAPE       28   // SET ESCAPE: logical
#define _SET_INSERT       29   // READINSERT(): logical
#define _SET_EXIT         30   // READEXIT(): logical
#define _SET_INTENSITY    31   // SET INTENSITY: logical
#define _SET_SCOREBOARD   32   // SET SCOREBOARD: logical
#define _SET_DELIMITERS   33   // SET DELIMITERS ON/OFF: logical
#define _SET_DELIMCHARS   34   // SET DELIMITERS TO: character
#define _SET_WRAP         35   // SET WRAP: logical
#define _SET_MESSAGE      36   // SET MESSAGE TO: numeric row
#define _SET_MCENTER      37   // SET MESSAGE ... CENTER: logical

#define _SET_COUNT        37   // the number of settings above

#endif
