// The Clipper 5 preprocessor: source text, directives, rules and their
// markers, includes, the source map and every bound. Sources are tables of
// (input, expected output); files come from memory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "preprocessor/file_reader.hpp"
#include "preprocessor/preprocessor.hpp"

namespace textvid::preprocessor {
namespace {

class MemoryReader final : public IncludeReader {
 public:
  std::map<std::string, std::string> files;
  std::vector<std::string> asked;
  ReadResult read(const std::string& path) override {
    asked.push_back(path);
    const auto found = files.find(path);
    if (found == files.end()) return {ReadResult::Status::not_found, {}};
    return {ReadResult::Status::ok, found->second};
  }
};

Options without_std() {
  Options options;
  options.include_standard_header = false;
  return options;
}

std::string pp(const std::string& source, const Options& options = without_std()) {
  return preprocess("t.prg", source, options).text;
}

// The error's "file:line:column: message", or "no error".
std::string error_of(const std::string& source, const Options& options = without_std()) {
  try {
    preprocess("t.prg", source, options);
  } catch (const PreprocessError& error) {
    return error.file() + ':' + std::to_string(error.line()) + ':' +
           std::to_string(error.column()) + ": " + error.message();
  }
  return "no error";
}

struct Case {
  const char* what;
  std::string source;
  std::string expected;
};

void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(pp(c.source), c.expected) << c.what;
}

TEST(SourceText, CommentsContinuationsAndLineEnds) {
  expect_cases({
      {"// to the end", "x := 1 // note\n", "x := 1\n"},
      {"&& to the end", "x := 1 && note\n", "x := 1\n"},
      {"'*' line", "  * a comment ;\nx\n", "x\n"},
      {"'*' not first is an operator", "x := a * b\n", "x := a * b\n"},
      {"NOTE line", "NOTE this is all comment\nnote too\nnotes := 1\n", "notes := 1\n"},
      {"block comment in a line", "x := 1 /* one */ + 2\n", "x := 1 + 2\n"},
      {"block comment over lines", "a /* one\ntwo\nthree */ b\nc\n", "a\nb\nc\n"},
      {"continuation", "x := 1 + ;\n     2\n", "x := 1 + 2\n"},
      {"continuation after a comment", "x := 1 + ; // more\n  2 ; && and\n + 3\n",
       "x := 1 + 2 + 3\n"},
      {"'*' on a continuation line multiplies", "x := a ;\n * b\n", "x := a * b\n"},
      {"CR LF", "a\r\nb\r\n", "a\nb\n"},
      {"Ctrl+Z ends the file",
       "a\n\x1A"
       "b\n",
       "a\n"},
      {"last line without an end", "a\nb", "a\nb\n"},
      {"comment markers inside strings", "? \"a // b\", 'c && d', [e /* f]\n",
       "? \"a // b\", 'c && d', [e /* f]\n"},
      {"a subscript is no string", "x := a[1] + f()[2] // c ]\n", "x := a[1] + f()[2]\n"},
      {"after a blank '[' opens a string", "REPLACE a WITH [ // ]\nCASE [b]$c\n",
       "REPLACE a WITH [ // ]\nCASE [b]$c\n"},
      {"bytes over 7Fh pass", "? \"\xC3\xA9\xB0\", \xE9t\xE9\n", "? \"\xC3\xA9\xB0\", \xE9t\xE9\n"},
      {"blank and comment lines write nothing", "\n   \n// c\na\n", "a\n"},
      {"a directive after a block comment's end", "/* one\n*/#define X 1\n? X\n", "? 1\n"},
      {"a directive after a block comment", "  /* c */ #define Y 2\n? Y\n", "? 2\n"},
      {"'#' after text is no directive", "? 1 /* c */ #define\n", "? 1 #define\n"},
  });
}

// A statement a rule turns into `text ...` opens a TEXT block: its lines,
// blank ones and comment markers included, pass as written up to ENDTEXT.
TEST(SourceText, TextBlockLinesPassAsWritten) {
  const std::string rule = "#command TEXT => text QOut, QQOut\n#command CLS => Scroll()\n";
  EXPECT_EQ(pp(rule + "TEXT\n  CLS // kept ;\n\n* kept\n  endtext\nCLS\n"),
            "text QOut, QQOut\n  CLS // kept ;\n\n* kept\n  endtext\nScroll()\n");
  EXPECT_EQ(error_of(rule + "x := 1\n  TEXT\nnever closed\n"), "t.prg:4:3: TEXT without ENDTEXT");
  // Only a rule's result opens a block: the user's own `text` is a name.
  EXPECT_EQ(pp("text := 1\nCLS\n"), "text := 1\nCLS\n");
}

TEST(SourceText, UnclosedBlockCommentIsAnError) {
  EXPECT_EQ(error_of("a\n  /* open\nb\n"), "t.prg:2:3: unclosed /* comment started here");
}

TEST(Defines, ReplaceIdentifiersCaseSensitively) {
  expect_cases({
      {"object-like", "#define MAX 10\n? MAX, max, \"MAX\"\n", "? 10, max, \"MAX\"\n"},
      {"with parameters", "#define SQ(a, b) ((a) * (b))\n? SQ(x + 1, y)\n", "? ((x + 1) * (y))\n"},
      {"without a call stays", "#define F(a) a+1\n? F, F(2)\n", "? F, 2+1\n"},
      {"nested arguments", "#define F(a,b) a-b\n? F(g(1,2), {3,4})\n", "? g(1,2)-{3,4}\n"},
      {"through another define", "#define A B + 1\n#define B 2\n? A\n", "? 2 + 1\n"},
      {"undef", "#define A 1\n#undef A\n? A\n", "? A\n"},
      {"empty value", "#define DEBUG\n? 1 DEBUG\n", "? 1\n"},
  });
}

TEST(Defines, CommandLineDefinesAndConditionals) {
  Options options = without_std();
  options.defines = {{"LEVEL", "3"}, {"FAST", ""}};
  EXPECT_EQ(pp("? LEVEL\n#ifdef FAST\nfast\n#else\nslow\n#endif\n", options), "? 3\nfast\n");
  expect_cases({
      {"ifdef false", "#ifdef X\na\n#else\nb\n#endif\n", "b\n"},
      {"ifndef", "#ifndef X\na\n#endif\n", "a\n"},
      {"directives cut to four letters", "#defi A\n#IFDE A\na\n#endi\n#comm B => c\nB\n", "a\nc\n"},
      {"nested in a false branch", "#ifdef X\n#ifndef Y\na\n#else\nb\n#endif\n#else\nc\n#endif\n",
       "c\n"},
      {"directives in a false branch are skipped",
       "#ifdef X\n#define Y\n#error no\n#bogus\n#endif\n#ifdef Y\ny\n#endif\n", ""},
  });
}

TEST(Directives, Errors) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"#endif\n", "t.prg:1:1: #endif without #ifdef"},
      {"#else\n", "t.prg:1:1: #else without #ifdef"},
      {"#ifdef A\n#else\n#else\n#endif\n", "t.prg:3:1: second #else for one #ifdef"},
      {"a\n  #ifdef A\nb\n", "t.prg:2:3: unclosed #ifdef started here"},
      {"#error stop here\n", "t.prg:1:1: #error: stop here"},
      {"#frobnicate\n", "t.prg:1:1: unknown directive #frobnicate"},
      {"#include\n", "t.prg:1:1: #include needs a file name in quotes"},
      {"#define\n", "t.prg:1:1: #define needs a name"},
      {"#define F(a,\n", "t.prg:1:1: #define F: unclosed parameter list"},
      {"#command FOO\n", "t.prg:1:10: rule has no '=>'"},
      {"#command FOO [BAR => x\n", "t.prg:1:10: unclosed '[' in match pattern"},
      {"#command FOO ] => x\n", "t.prg:1:14: ']' without '[' in match pattern"},
      {"#command FOO <x: A,> => x\n", "t.prg:1:20: empty word in restricted marker"},
      {"#command FOO <a> => [[<a>]]\n", "t.prg:1:22: optional result clauses cannot nest"},
  };
  for (const auto& [source, expected] : cases) EXPECT_EQ(error_of(source), expected) << source;
}

TEST(Directives, StdoutWritesToTheSink) {
  Options options = without_std();
  std::string written;
  options.stdout_sink = [&](std::string_view text) { written += std::string(text) + '|'; };
  EXPECT_EQ(pp("#stdout Building  the demo\na\n#stdout\n", options), "a\n");
  EXPECT_EQ(written, "Building  the demo||");
}

TEST(Rules, KeywordsAndAbbreviations) {
  const std::string rules =
      "#command CLEAR SCREEN => Cls()\n"
      "#xcommand DELETE FILE <f> => FErase(<f>)\n"
      "#translate RECCOUNT() => LastRec()\n";
  expect_cases({
      {"whole words", rules + "CLEAR SCREEN\n", "Cls()\n"},
      {"any case", rules + "clear Screen\n", "Cls()\n"},
      {"four letters", rules + "CLEA SCRE\n", "Cls()\n"},
      {"three letters are too few", rules + "CLE SCREEN\n", "CLE SCREEN\n"},
      {"longer than the keyword", rules + "CLEARS SCREEN\n", "CLEARS SCREEN\n"},
      {"x-forms want the whole word", rules + "DELE FILE a\nDELETE FILE a\n",
       "DELE FILE a\nFErase(a)\n"},
      {"#translate abbreviates too", rules + "? RECC()\n", "? LastRec()\n"},
      {"a command is a whole statement", rules + "x := CLEAR SCREEN\n", "x := CLEAR SCREEN\n"},
      {"a translate works anywhere", rules + "? 1 + reccount() * 2\n", "? 1 + LastRec() * 2\n"},
      {"strings are not looked into", rules + "? \"CLEAR SCREEN\", 'RECCOUNT()'\n",
       "? \"CLEAR SCREEN\", 'RECCOUNT()'\n"},
      {"extra text fails a command", rules + "CLEAR SCREEN NOW\n", "CLEAR SCREEN NOW\n"},
  });
}

TEST(Rules, MatchMarkers) {
  expect_cases({
      {"regular takes a whole expression",
       "#command SAY <x> AT <r> => Say(<x>, <r>)\n"
       "SAY a[1] + f(b, {|c| c:d}) - -e->g AT 3\n",
       "Say(a[1] + f(b, {|c| c:d}) - -e->g, 3)\n"},
      {"expression forms, each taken whole",
       "#xcommand SHOW <x> => Display(<x>)\n"
       "SHOW &x.y\nSHOW o:m(1):n\nSHOW .NOT. x\nSHOW x++\nSHOW @x\nSHOW {|a, b| a + b}\n"
       "SHOW a $ b .AND. c <= d\nSHOW M->x := 1\n",
       "Display(&x.y)\nDisplay(o:m(1):n)\nDisplay(.NOT. x)\nDisplay(x++)\nDisplay(@x)\n"
       "Display({|a, b| a + b})\nDisplay(a $ b .AND. c <= d)\nDisplay(M->x := 1)\n"},
      {"two operands without an operator end it",
       "#command @ <r>, <c> SAY <s> [PICTURE <p>] [GET <g>] => Say(<r>, <c>, <s>, <p>, <g>)\n"
       "@ 1, f(2) SAY \"a\" + b GET c PICTURE \"@!\"\n",
       "Say(1, f(2), \"a\" + b, \"@!\", c)\n"},
      {"a keyword starts no expression",
       "#command @ <r>, <c> GET <v> [<more,...>] [PICTURE <p>] => Get(<v>, <p>, {<more>})\n"
       "@ 1, 2 GET x PICTURE \"@!\"\n@ 1, 2 GET x a, b PICTURE \"9\"\n",
       "Get(x, \"@!\", {})\nGet(x, \"9\", {a, b})\n"},
      {"regular stops at the next keyword",
       "#command SAY <x> AT <r> => Say(<x>, <r>)\nSAY &m.1 AT &(n)\n", "Say(&m.1, &(n))\n"},
      {"regular stops at a punctuation keyword",
       "#xcommand SET <v> = <e> => <v> := <e>\nSET a = b == c\n", "a := b == c\n"},
      {"list", "#command ? [<list,...>] => QOut(<list>)\n? a, b + 1, f(1, 2)\n?\n",
       "QOut(a, b + 1, f(1, 2))\nQOut()\n"},
      {"restricted",
       "#command SET EXACT <x:ON,OFF,&> => Set(1, <(x)>)\nSET EXACT on\nSET EXACT &v\nSET EXACT "
       "maybe\n",
       "Set(1, \"on\")\nSet(1, v)\nSET EXACT maybe\n"},
      {"wild", "#command TEXT <*rest*> => Out(#<rest>)\nTEXT a, \"b\" c ; ? 1\nTEXT\n",
       "Out('a, \"b\" c') ; ? 1\nOut(\"\")\n"},
      {"extended: name or (expression)",
       "#command USE <(f)> => DbUse(<(f)>)\nUSE c:\\dat\\cust.dbf\nUSE (cName + \".dbf\")\nUSE "
       "\"x\"\nUSE &cVar\n",
       "DbUse(\"c:\\dat\\cust.dbf\")\nDbUse((cName + \".dbf\"))\nDbUse(\"x\")\nDbUse(cVar)\n"},
      {"literal brackets are escaped", "#xtranslate AT \\[<i>\\] => Item(<i>)\n? AT[2]\n",
       "? Item(2)\n"},
  });
}

TEST(Rules, OptionalClausesInAnyOrderAndRepeated) {
  const std::string use =
      "#command USE <(db)> [ALIAS <a>] [<ex: EXCLUSIVE>] [INDEX <(i1)> [, <(iN)>]] => "
      "DbUse(<(db)>, <(a)>, <.ex.>)[; SetIndex(<(i1)>)][; SetIndex(<(iN)>)]\n";
  const std::string replace =
      "#command REPLACE [<f1> WITH <x1> [, <fN> WITH <xN>]] => "
      "_FIELD-><f1> := <x1> [; _FIELD-><fN> := <xN>]\n";
  expect_cases({
      {"none", use + "USE a\n", "DbUse(\"a\",, .F.)\n"},
      {"in order", use + "USE a ALIAS b EXCLUSIVE INDEX i, j\n",
       "DbUse(\"a\", \"b\", .T.); SetIndex(\"i\"); SetIndex(\"j\")\n"},
      {"out of order", use + "USE a INDEX i EXCLUSIVE ALIAS b\n",
       "DbUse(\"a\", \"b\", .T.); SetIndex(\"i\")\n"},
      {"abbreviated clause keyword", use + "USE a EXCL\n", "DbUse(\"a\",, .T.)\n"},
      {"a repeated clause writes its result clause once each",
       replace + "REPLACE a WITH 1, b WITH x + 2, c WITH f(3)\n",
       "_FIELD->a := 1; _FIELD->b := x + 2; _FIELD->c := f(3)\n"},
      {"an unknown clause fails the command", use + "USE a SHARED\n", "USE a SHARED\n"},
  });
}

TEST(Rules, ResultMarkers) {
  const std::string rule =
      "#xcommand SHOW <x,...> [WHEN <w>] => "
      "Display(<x>; #<x>; <\"x\">; <(x)>; <{x}>; <.w.>; #<w>; <\"w\">; <{w}>)\n";
  expect_cases({
      {"each kind on a list", rule + "SHOW a, (b), \"c\" WHEN d > 1\n",
       "Display(a, (b), \"c\"; 'a, (b), \"c\"'; \"a\", \"(b)\", '\"c\"'; \"a\", (b), \"c\"; "
       "{|| a }, {|| (b) }, {|| \"c\" }; .T.; \"d > 1\"; \"d > 1\"; {|| d > 1 })\n"},
      {"nothing matched", rule + "SHOW a\n",
       "Display(a; \"a\"; \"a\"; \"a\"; {|| a }; .F.; \"\";;)\n"},
      {"a block is wrapped too", "#xcommand EVAL <b> => Ev(<{b}>)\nEVAL {|x| x + 1}\n",
       "Ev({|| {|x| x + 1} })\n"},
      {"operators written together in a result",
       "#xtranslate GE(<a>,<b>) => (<a> >= <b> .or. <a><><b>)\n? GE(1,2)\n",
       "? (1 >= 2 .or. 1<>2)\n"},
  });
}

TEST(Rules, OrderAndRescanning) {
  expect_cases({
      {"a rule may leave nothing", "#command NOTHING =>\n#translate GONE =>\nNOTHING\nGONE\nx\n",
       "x\n"},
      {"the later rule wins", "#command GO => First()\n#command GO => Second()\nGO\n",
       "Second()\n"},
      {"a result is scanned again",
       "#command CLS => CLEAR SCREEN\n#command CLEAR SCREEN => Scroll()\nCLS\n", "Scroll()\n"},
      {"a result's statements are commands again",
       "#command TWO => ONE ; ONE\n#command ONE => Call()\nTWO\n", "Call() ; Call()\n"},
      {"defines inside a rule's arguments",
       "#define N 5\n#command SKIP <n> => DbSkip(<n>)\nSKIP N\n", "DbSkip(5)\n"},
      {"translate inside a command's result",
       "#translate TWICE(<x>) => (<x>) * 2\n#command PUT <x> => Store(<x>)\nPUT TWICE(3)\n",
       "Store((3) * 2)\n"},
  });
}

TEST(Includes, LookupOrderAndNesting) {
  MemoryReader reader;
  reader.files["src/a.ch"] = "#include \"b.ch\"\n? \"a\"\n";
  reader.files["inc1/b.ch"] = "? \"b from inc1\"\n";
  reader.files["inc2/b.ch"] = "? \"b from inc2\"\n";
  reader.files["inc2/c.ch"] = "#define C 3\n";
  reader.files["src/d.ch"] = "? \"d beside\"\n";
  reader.files["inc1/d.ch"] = "? \"d in inc1\"\n";
  Options options = without_std();
  options.reader = &reader;
  options.include_folders = {"inc1", "inc2"};
  const auto result = preprocess("src/main.prg",
                                 "#include \"a.ch\"\n#include \"c.ch\"\n? C\n"
                                 "#include \"d.ch\"\n#include <d.ch>\n",
                                 options);
  EXPECT_EQ(result.text, "? \"b from inc1\"\n? \"a\"\n? 3\n? \"d beside\"\n? \"d in inc1\"\n");
  EXPECT_EQ(reader.asked,
            (std::vector<std::string>{"src/a.ch", "src/b.ch", "inc1/b.ch", "src/c.ch", "inc1/c.ch",
                                      "inc2/c.ch", "src/d.ch", "inc1/d.ch"}));
  ASSERT_EQ(result.files.size(), 6u);
  EXPECT_EQ(result.files[2].path, "inc1/b.ch");
  EXPECT_EQ(result.files[2].included_from, 1u);
  EXPECT_EQ(result.files[2].included_line, 1u);
}

TEST(Includes, NotFoundAndTheChainOfAnError) {
  MemoryReader reader;
  reader.files["a.ch"] = "\n  #include \"b.ch\"\n";
  reader.files["b.ch"] = "#ifdef X\n";
  Options options = without_std();
  options.reader = &reader;
  options.include_folders = {"inc"};
  EXPECT_EQ(error_of("#include \"none.ch\"\n", options),
            "t.prg:1:1: #include file \"none.ch\" not found (looked in: ., inc, standard headers)");
  try {
    preprocess("t.prg", "x\n#include \"a.ch\"\n", options);
    FAIL() << "no error";
  } catch (const PreprocessError& error) {
    EXPECT_EQ(std::string(error.what()),
              "b.ch:1:1: error: unclosed #ifdef started here\n"
              "  included from a.ch:2:3\n"
              "  included from t.prg:2:1");
  }
}

TEST(Includes, TheStandardHeaderComesFirstFromTheIncludeFolders) {
  MemoryReader reader;
  reader.files["inc/std.ch"] = "#command CLS => Cls()\n";
  Options options;
  options.reader = &reader;
  options.include_folders = {"inc"};
  const auto result = preprocess("t.prg", "CLS\n", options);
  EXPECT_EQ(result.text, "Cls()\n");
  EXPECT_EQ(result.files[1].path, "inc/std.ch");
  EXPECT_EQ(result.files[1].included_from, SourceFile::no_file);
}

TEST(SourceMap, UntouchedLinesKeepTheirColumns) {
  const auto result = preprocess("t.prg", "\n   x := 1 /* c */ + 2\n", without_std());
  EXPECT_EQ(result.text, "   x := 1 + 2\n");
  const auto at = [&](std::uint32_t column) {
    const Location where = result.locate(1, column);
    return std::to_string(where.line) + ':' + std::to_string(where.column);
  };
  EXPECT_EQ(at(4), "2:4");    // x
  EXPECT_EQ(at(13), "2:21");  // 2, after the comment
  EXPECT_EQ(result.locate(1, 4).rule, nullptr);
}

TEST(SourceMap, ContinuationLinesMapPieceByPiece) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"a + ;\n  b\n", {"1->1:1", "5->2:3"}},
      {";\n  x\n", {"1->2:3"}},  // nothing before the ';'
      {"a ; // c\n ;\n b\n", {"1->1:1", "3->3:2"}},
  };
  for (const auto& [source, expected] : cases) {
    const auto result = preprocess("t.prg", source, without_std());
    ASSERT_EQ(result.lines.size(), 1u) << source;
    std::vector<std::string> spans;
    for (const Span& span : result.lines[0])
      spans.push_back(std::to_string(span.output_column) + "->" + std::to_string(span.line) + ':' +
                      std::to_string(span.column));
    EXPECT_EQ(spans, expected) << source;
  }
}

TEST(SourceMap, ARuleLineMapsBackToTheUserAndNamesTheRule) {
  MemoryReader reader;
  reader.files["cmd.ch"] = "// rules\n#command SAY <x> ;\n   AT <r> => Say(<r>, <x>)\n";
  Options options = without_std();
  options.reader = &reader;
  const auto result =
      preprocess("t.prg", "#include \"cmd.ch\"\nx := 1\n  SAY a + ;\n    b AT 7\n", options);
  ASSERT_EQ(result.text, "x := 1\nSay(7, a + b)\n");
  // "Say(" is the rule's, "7" and "b" the user's.
  EXPECT_EQ(result.describe(result.locate(2, 1)), "t.prg:3:3 (rule SAY at cmd.ch:2)");
  EXPECT_EQ(result.describe(result.locate(2, 5)), "t.prg:4:10");
  EXPECT_EQ(result.describe(result.locate(2, 8)), "t.prg:3:7");
  EXPECT_EQ(result.describe(result.locate(2, 12)), "t.prg:4:5");
  EXPECT_EQ(result.describe(result.locate(1, 1)), "t.prg:2:1");
}

TEST(SourceMap, DefinesAreNamedToo) {
  const auto result = preprocess("t.prg", "#define LIMIT 99\n? 1, LIMIT\n", without_std());
  ASSERT_EQ(result.text, "? 1, 99\n");
  EXPECT_EQ(result.describe(result.locate(1, 6)), "t.prg:2:6 (rule LIMIT at t.prg:1)");
  EXPECT_EQ(result.describe(result.locate(1, 3)), "t.prg:2:3");
}

// Each bound: a small limit that the case passes, so that without the
// bound the case would succeed or never end.
// std.ch is read once per process and its rules reused; a run that must
// read it itself (other limits here) comes out the same, positions,
// rules and errors included.
TEST(StandardHeader, ReadOnceGivesWhatReadingItGives) {
  const std::string source =
      "SET EXACT ON\n@ 1, 2 SAY \"x\"\nCLEAR SCREEN\nx := 1\n#define TWO 2\n? TWO\n";
  Options reads_it;
  reads_it.limits.rules -= 1;  // not the limits the shared reading had
  const Preprocessed own = preprocess("t.prg", source, reads_it);
  for (int run = 0; run < 2; ++run) {
    const Preprocessed shared = preprocess("t.prg", source, Options{});
    EXPECT_EQ(shared.text, own.text);
    ASSERT_EQ(shared.files.size(), own.files.size());
    for (std::size_t i = 0; i < own.files.size(); ++i) {
      EXPECT_EQ(shared.files[i].path, own.files[i].path);
      EXPECT_EQ(shared.files[i].included_from, own.files[i].included_from);
    }
    ASSERT_EQ(shared.rules.size(), own.rules.size());
    ASSERT_EQ(shared.lines.size(), own.lines.size());
    for (std::uint32_t line = 1; line <= own.lines.size(); ++line) {
      for (std::uint32_t column : {1u, 5u}) {
        EXPECT_EQ(shared.describe(shared.locate(line, column)),
                  own.describe(own.locate(line, column)))
            << line << ':' << column;
      }
    }
  }
  EXPECT_EQ(own.files[0].path, "t.prg");
  EXPECT_GT(own.rules.size(), 100u);  // std.ch's and set.ch's
  const std::string bad = "x := 1\n#include \"none.ch\"\n";
  EXPECT_EQ(error_of(bad, Options{}), error_of(bad, reads_it));
  EXPECT_NE(error_of(bad, Options{}), "no error");
}

TEST(Bounds, EachIsAnErrorAtAPosition) {
  MemoryReader reader;
  reader.files["self.ch"] = "#include \"self.ch\"\n";
  reader.files["twice.ch"] = "#include \"twice.ch\"\n#include \"twice.ch\"\n";
  struct Bound {
    const char* what;
    std::string source;
    void (*limit)(Limits&);
    std::string expected;
  };
  const std::string nested_ifdefs = [] {
    std::string text;
    for (int i = 0; i < 9; ++i) text += "#ifndef X\n";
    return text;
  }();
  const std::vector<Bound> bounds = {
      {"include depth", "#include \"self.ch\"\n", [](Limits&) {},
       "self.ch:1:1: #include nested more than 64 deep"},
      {"includes in one run", "#include \"twice.ch\"\n", [](Limits& l) { l.includes = 10; },
       "twice.ch:1:1: more than 10 #include files"},
      {"#ifdef nesting", nested_ifdefs, [](Limits& l) { l.conditional_depth = 8; },
       "t.prg:9:1: #ifdef nested more than 8 deep"},
      {"a define expanding into itself", "#define A A + 1\n? A\n", [](Limits&) {},
       "t.prg:2:1: rule 'A' expands into itself more than 256 times"},
      {"rules expanding into each other",
       "#translate PING => PONG\n#translate PONG => PING\n\n  ? PING\n", [](Limits&) {},
       "t.prg:4:3: rule 'PING' expands into itself more than 256 times"},
      {"expansions of one line", "#define A 1\n? A, A, A, A, A\n",
       [](Limits& l) { l.line_expansions = 4; }, "t.prg:2:1: line expands more than 4 times"},
      {"size of an output line", "#define A B B\n#define B C C\n#define C D D\n? A\n",
       [](Limits& l) { l.output_line_bytes = 16; }, "t.prg:4:1: line grows past 16 bytes"},
      {"size of the output", "aaaa\nbbbb\ncccc\n", [](Limits& l) { l.output_bytes = 12; },
       "t.prg:3:1: output grows past 12 bytes"},
      {"physical line length", "ok\n" + std::string(33, 'x') + "\n",
       [](Limits& l) { l.physical_line_bytes = 32; }, "t.prg:2:1: line is longer than 32 bytes"},
      {"statement length", "a ;\nb ;\nc ;\nd ;\ne\n", [](Limits& l) { l.logical_line_bytes = 6; },
       "t.prg:3:1: statement is longer than 6 bytes"},
      {"number of rules", "#define A\n#define B\n#command C => D\n", [](Limits& l) { l.rules = 2; },
       "t.prg:3:1: more than 2 rules and defines"},
      {"work of matching one line",
       "#command A [B <y> C] [B <x>] => z\nA B 1 B 2 B 3 B 4 B 5 B 6 B 7 B 8 B 9 B 10\n",
       [](Limits& l) { l.match_steps = 40; },
       "t.prg:2:1: matching rule 'A' takes more than 40 steps on this line"},
      {"optional clause nesting", "#command A [B [C [D]]] => x\n",
       [](Limits& l) { l.optional_depth = 2; },
       "t.prg:1:18: optional clauses nested more than 2 deep"},
  };
  for (const Bound& bound : bounds) {
    Options options = without_std();
    options.reader = &reader;
    bound.limit(options.limits);
    EXPECT_EQ(error_of(bound.source, options), bound.expected) << bound.what;
  }
}

TEST(Bounds, DeepNestingCostsNoStack) {
  // 100000 brackets in an argument: counted, not recursed into.
  const std::string deep = std::string(100000, '(') + "1" + std::string(100000, ')');
  Options options = without_std();
  options.limits.physical_line_bytes = options.limits.logical_line_bytes = 4 << 20;
  options.limits.output_line_bytes = 8 << 20;
  const auto text = pp("#command PUT <x> => Store(<x>)\nPUT " + deep + "\n", options);
  EXPECT_EQ(text, "Store(" + deep + ")\n");
}

TEST(FileSystemReader, ReadsRegularFilesOnly) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("textvid_pp_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "Keys.CH") << "#define K 1\n";
  std::ofstream(folder / "big.ch") << std::string(100, 'x');
  const std::string fifo = (folder / "pipe.ch").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  FileSystemReader reader(64);
  const auto read = [&](const std::string& name) { return reader.read((folder / name).string()); };
  EXPECT_EQ(read("Keys.CH").bytes, "#define K 1\n");
  EXPECT_EQ(read("keys.ch").status, ReadResult::Status::ok);  // any case, as DOS sources name it
  EXPECT_EQ(read("none.ch").status, ReadResult::Status::not_found);
  EXPECT_EQ(read("big.ch").status, ReadResult::Status::too_large);
  EXPECT_EQ(read("pipe.ch").status, ReadResult::Status::not_readable);
  EXPECT_EQ(read("").status, ReadResult::Status::not_readable);  // the folder itself
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace textvid::preprocessor
