* The file functions' failures as Clipper gives them (-1, 0, .F., "" and
* FERROR()'s DOS error), never a runtime error; handles on a device; the
* default error handler's zero for a division by zero. (A test runs in
* the folder it is started from: no name here is relative.)
#include "fileio.ch"
#include "directry.ch"
LOCAL h, buffer := SPACE(4), names[1]
? FILE("/nonexistent/files.prg"), FILE("/nonexistent/*.*"), FILE("/dev/null")
h := FOPEN("/dev/null", FO_READWRITE)
? h, FERROR(), FREAD(h, @buffer, 4), "[" + buffer + "]", FREADSTR(h, 5) == ""
? FWRITE(h, "gone"), FCLOSE(h), FCLOSE(h), FERROR()
? FOPEN("/nonexistent/files.prg"), FERROR(), FCREATE("/nonexistent/x/y.txt"), FERROR()
? FOPEN(1), FREAD(99, @buffer, 1), FERROR(), FSEEK(-1, 0), FERROR()
? MEMOREAD("/nonexistent/files.prg") == "", FERROR(), MEMOWRIT("/nonexistent/x/y", "z")
? LEN(DIRECTORY("/nonexistent/*.*")), ADIR("/nonexistent/*.*", names), names[1]
? FERASE("/nonexistent/files.prg"), FERROR(), FRENAME("/nonexistent/a", "/nonexistent/b")
? VERSION(), OS(), GETENV("TEXTVID_NO_SUCH_VARIABLE") == ""
? 7 / 0, 7 % 0, "the run goes on"
OUTSTD(" and on", CHR(10), "OUTSTD", 2, .T., CHR(10))
?? "the last line"
