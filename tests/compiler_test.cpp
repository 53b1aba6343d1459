// The Clipper front end: what each form of statement and expression
// parses to, as the S-expressions of ast_dump.hpp; how names resolve; and
// the error, at its position, for every fault and every bound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/ast_dump.hpp"
#include "compiler/limits.hpp"
#include "compiler/parse.hpp"

namespace textvid::compiler {
namespace {

// One table row: a source text and the dump or error text it must produce; the expect_* helpers
// below walk lists of these.
struct Case {
  std::string source;
  std::string expected;
};

// The map's file name supplies the start procedure's name, so the statements before the first
// routine become procedure T; that is why "PROCEDURE t" after such statements is reported as
// defined twice.
const IdentityMap identity("t.prg");

// The statements before the first routine, as one S-expression each,
// separated by spaces.
std::string statements(const std::string& source, Encoding encoding = Encoding::utf8) {
  // Only the encoding is set; every other option keeps its default, so the cp437 cases differ from
  // the rest in nothing else.
  ParseOptions options;
  options.encoding = encoding;
  const ParsedFile file = parse(source, identity, options);
  // A text with no statements before its first routine has no start procedure, and the tests then
  // compare against this fixed string instead of indexing routines with -1.
  if (file.start < 0) return "no start procedure";
  const Routine& start = file.routines[static_cast<std::size_t>(file.start)];
  // The body dumps as one parenthesised list of statements, e.g. "((:= (name X) 1))"; dropping its
  // first and last character leaves "(:= (name X) 1)", and several statements stay separated by
  // the dump's spaces.
  const std::string body = dump_node(file, start, start.body);
  return body.substr(1, body.size() - 2);
}

// `expression` assigned to an undeclared X, without the assignment.
std::string expression(const std::string& source) {
  // Prefixing "x := " puts the source in expression position, where `=` compares instead of
  // assigning; "a + b" dumps as "(:= (name X) (+ (name A) (name B)))".
  const std::string dumped = statements("x := " + source);
  const std::string prefix = "(:= (name X) ";
  if (!dumped.starts_with(prefix)) return "not an assignment: " + dumped;
  // Cuts the prefix and the assignment's closing parenthesis, leaving "(+ (name A) (name B))" in
  // the example above; any other dump is returned whole behind the "not an assignment" note so the
  // failure shows it.
  return dumped.substr(prefix.size(), dumped.size() - prefix.size() - 1);
}

// Dumps the whole file, one line each: the file's statics first, then each routine in the order of
// ParsedFile::routines, where the start procedure comes after the routines written in the text.
std::string routines(const std::string& source) { return dump(parse(source, identity)); }

// `LINE:COLUMN: MESSAGE` of the first error, or "no error".
std::string error(const std::string& source) {
  // check gives at most one diagnostic, the first fault, so each error case must contain exactly
  // the fault it tests, or the earlier fault's message is compared instead.
  const std::optional<Diagnostic> found = check(source, identity);
  if (!found) return "no error";
  return std::to_string(found->line) + ":" + std::to_string(found->column) + ": " + found->message;
}

// Streams the case's source into a failing expectation so a failure names the row, and the loop
// goes on through the remaining rows.
void expect_expressions(std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(expression(c.source), c.expected) << c.source;
}
void expect_statements(std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(statements(c.source), c.expected) << c.source;
}
void expect_errors(std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(error(c.source), c.expected) << c.source;
}

// Builds the deeply nested and long inputs of the bound tests; times of zero or less gives an
// empty string.
std::string repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}
// "p1, p2, ..., pN"
std::string names(const std::string& stem, int count) {
  // E.g. names("p", 3) gives "p1, p2, p3"; CountsAndSizes adds its size to a fixed offset to
  // predict the column where the first name beyond a bound starts.
  std::string out;
  for (int i = 1; i <= count; ++i) out += (i > 1 ? ", " : "") + stem + std::to_string(i);
  return out;
}

// `**` and `^` group to the left, a unary sign binds tighter than `**`, and a minus directly
// before a number folds into the literal (-2), while `$` binds looser than `+` and `.NOT.` and `!`
// looser than comparisons; a parenthesised comma list becomes one list node, and "1.AND.a" is read
// as the number 1 followed by `.AND.`.
TEST(CompilerExpressions, PrecedenceAndGrouping) {
  expect_expressions({
      {"a + b * c", "(+ (name A) (* (name B) (name C)))"},
      {"a - b - c", "(- (- (name A) (name B)) (name C))"},
      {"a / b * c % d", "(% (* (/ (name A) (name B)) (name C)) (name D))"},
      {"2 ** 3 ^ 2", "(** (** 2 3) 2)"},
      {"a * b ** 2", "(* (name A) (** (name B) 2))"},
      {"-a ** 2", "(** (neg (name A)) 2)"},
      {"-2 ** 2", "(** -2 2)"},
      {"- -a", "(neg (neg (name A)))"},
      {"+a - b", "(- (pos (name A)) (name B))"},
      {"a + b < c * d", "(< (+ (name A) (name B)) (* (name C) (name D)))"},
      {"a < b == c", "(== (< (name A) (name B)) (name C))"},
      {"a = b", "(= (name A) (name B))"},
      {"a != b .AND. a <> b .AND. a # b",
       "(.AND. (.AND. (!= (name A) (name B)) (!= (name A) (name B))) (!= (name A) (name B)))"},
      {"a <= b .OR. a >= b", "(.OR. (<= (name A) (name B)) (>= (name A) (name B)))"},
      {"a $ b + c", "($ (name A) (+ (name B) (name C)))"},
      {"a .OR. b .AND. c", "(.OR. (name A) (.AND. (name B) (name C)))"},
      {".NOT. a .AND. b", "(.AND. (.NOT. (name A)) (name B))"},
      {".NOT. a = b", "(.NOT. (= (name A) (name B)))"},
      {"!a .or. !!b", "(.OR. (.NOT. (name A)) (.NOT. (.NOT. (name B))))"},
      {"a = !b", "(= (name A) (.NOT. (name B)))"},
      {"(a + b) * c", "(* (+ (name A) (name B)) (name C))"},
      {"(a, b, c)", "(list (name A) (name B) (name C))"},
      {"1.AND.a", "(.AND. 1 (name A))"},
  });
}

TEST(CompilerExpressions, AssignmentsAndIncrements) {
  // Assignment operators group to the right and dump in one spelling, so `**=` shows as `^=`; an
  // assignment in parentheses is an operand, and increments apply to elements and message sends
  // like to names.
  expect_expressions({
      {"a := b := 0", "(:= (name A) (:= (name B) 0))"},
      {"a += b -= 1", "(+= (name A) (-= (name B) 1))"},
      {"a *= 2", "(*= (name A) 2)"},
      {"a /= 2", "(/= (name A) 2)"},
      {"a %= 2", "(%= (name A) 2)"},
      {"a ^= 2", "(^= (name A) 2)"},
      {"a **= 2", "(^= (name A) 2)"},
      {"1 + (a := 2)", "(+ 1 (:= (name A) 2))"},
      {"++a * 2", "(* (pre++ (name A)) 2)"},
      {"--a", "(pre-- (name A))"},
      {"a++ + 1", "(+ (post++ (name A)) 1)"},
      {"a--", "(post-- (name A))"},
      {"a[1]++", "(post++ (index (name A) 1))"},
      {"o:v += 1", "(+= (send (name O) V) 1)"},
  });
  // At a statement's start `=` assigns; after that it compares.
  expect_statements({
      {"a = 1", "(:= (name A) 1)"},
      {"a = b = c", "(:= (name A) (= (name B) (name C)))"},
      {"a[1] = 2", "(:= (index (name A) 1) 2)"},
      {"o:v = 2", "(:= (send (name O) V) 2)"},
      {"CUST->NAME = 2", "(:= (field NAME CUST) 2)"},
      {"&v = 2", "(:= (macro \"&v\") 2)"},
      {"a == 1", "(== (name A) 1)"},
      {"a++", "(post++ (name A))"},
      {"++a", "(pre++ (name A))"},
      {"f(1) = 2", "(= (call F 1) 2)"},
  });
}

TEST(CompilerExpressions, Literals) {
  // Numbers dump normalised except for their fractional digits (10.50 keeps its zero, "1." and 007
  // lose theirs), strings of any quote form dump in double quotes with inner double quotes
  // escaped, logicals T and Y give .T. and F and N give .F. in either case, and an omitted array
  // element becomes NIL.
  expect_expressions({
      {"10.50", "10.50"},
      {"1.", "1"},
      {".5", "0.5"},
      {"007", "7"},
      {"-3.25", "-3.25"},
      {"\"it's\"", "\"it's\""},
      {"'say \"hi\"'", "\"say \\\"hi\\\"\""},
      {"[a 'b' \"c\"]", "\"a 'b' \\\"c\\\"\""},
      {"\"\"", "\"\""},
      {".T.", ".T."},
      {".f.", ".F."},
      {".y.", ".T."},
      {".N.", ".F."},
      {"NIL", "NIL"},
      {"nil", "NIL"},
      {"{}", "(array)"},
      {"{1, {2, \"x\"}}", "(array 1 (array 2 \"x\"))"},
      {"{1, , 3}", "(array 1 NIL 3)"},
  });
  // Code page 437: UTF-8 text becomes its bytes; cp437 text stays as it is.
  EXPECT_EQ(expression("\"é╔\""), "\"\\x82\\xC9\"");
  // With the cp437 encoding the string's bytes are taken as they are, so the same two bytes result
  // as from the UTF-8 text above.
  EXPECT_EQ(statements("x := \"\x82\xC9\"", Encoding::cp437), "(:= (name X) \"\\x82\\xC9\")");
}

TEST(CompilerExpressions, BracketStringsAndIndexing) {
  // A `[` right after something that can be indexed opens an index, and a comma inside it adds a
  // further index; at the start of an operand it opens a string, so in a[i][[x]] the second index
  // holds the string "x".
  expect_expressions({
      {"a[1]", "(index (name A) 1)"},
      {"a[1, 2]", "(index (index (name A) 1) 2)"},
      {"a[1][2]", "(index (index (name A) 1) 2)"},
      {"f()[1]", "(index (call F) 1)"},
      {"(a)[1]", "(index (name A) 1)"},
      {"{1, 2}[2]", "(index (array 1 2) 2)"},
      {"a[i][[x]]", "(index (index (name A) (name I)) \"x\")"},
      {"[a]", "\"a\""},
      {"a + [b]", "(+ (name A) \"b\")"},
      {"f([x], [y])", "(call F \"x\" \"y\")"},
      {"{[a]}", "(array \"a\")"},
  });
  // After RETURN, IF and DO WHILE the operand start reads `[` as a string, and LOOP followed by
  // `[` is a variable being indexed, not the LOOP statement.
  expect_statements({
      {"RETURN [a]", "(return \"a\")"},
      {"IF [a] $ x\nENDIF", "(if ($ \"a\" (name X)) ())"},
      {"DO WHILE [a] $ x\nENDDO", "(while ($ \"a\" (name X)) ())"},
      {"loop[1] := 2", "(:= (index (name LOOP) 1) 2)"},
  });
}

TEST(CompilerExpressions, CallsAndMessages) {
  // An omitted argument dumps as `_`, a trailing comma adds one, `@` marks a reference, IIF and IF
  // written as calls become an iif node, and a send's result can be sent to again, chaining left
  // to right.
  expect_expressions({
      {"f()", "(call F)"},
      {"f(1, , 3)", "(call F 1 _ 3)"},
      {"f(,)", "(call F _ _)"},
      {"f(1,)", "(call F 1 _)"},
      {"f(@a, b)", "(call F (ref (name A)) (name B))"},
      {"IIF(c, 1, 2)", "(iif (name C) 1 2)"},
      {"if(c, 1, 2)", "(iif (name C) 1 2)"},
      {"o:m(1, 2)", "(send (name O) M 1 2)"},
      {"o:v", "(send (name O) V)"},
      {"o:a:b()", "(send (send (name O) A) B)"},
      {"o:m(,1)", "(send (name O) M _ 1)"},
      {"f(g(1))", "(call F (call G 1))"},
  });
}

TEST(CompilerExpressions, AliasesAndMacros) {
  // Alias names are upper-cased; M and MEMVAR select a memvar, FIELD and _FIELD a field with no
  // area unless a second alias follows; a macro keeps its text as written, including a trailing
  // dot and text joined around `&`; the text from `&&` on is dropped, leaving only A.
  expect_expressions({
      {"CUST->NAME", "(field NAME CUST)"},
      {"cust->name + 1", "(+ (field NAME CUST) 1)"},
      {"(n)->NAME", "(field NAME (name N))"},
      {"CUST->(RECNO())", "(in_area CUST (call RECNO))"},
      {"M->x", "(memvar X)"},
      {"MEMVAR->x", "(memvar X)"},
      {"FIELD->x", "(field X)"},
      {"_FIELD->x", "(field X)"},
      {"_FIELD->pets->x", "(field X PETS)"},
      {"&v", "(macro \"&v\")"},
      {"&v.", "(macro \"&v.\")"},
      {"&v.rest", "(macro \"&v.rest\")"},
      {"db_&n.qt&i", "(macro \"db_&n.qt&i\")"},
      {"x&y", "(macro \"x&y\")"},
      {"&(a + \"b\")", "(macro_expr (+ (name A) \"b\"))"},
      {"&f(1)", "(call (macro \"&f\") 1)"},
      {"&v[1]", "(index (macro \"&v\") 1)"},
      {"&a->x", "(field X (macro \"&a\"))"},
      {"cust->&f", "(macro_field (macro \"&f\") CUST)"},
      {"_FIELD->&f", "(macro_field (macro \"&f\") _FIELD)"},
      {"M->&(a)", "(macro_field (macro_expr (name A)) M)"},
      {"cust->(&f)", "(in_area CUST (macro \"&f\"))"},
      {"a && b", "(name A)"},
  });
}

TEST(CompilerExpressions, CodeBlocksSeeTheRoutinesNames) {
  // Block parameters are numbered from 0 within their own block; one used by an inner block is
  // marked captured, as A is in the nested case.
  expect_expressions({
      {"{|| 1}", "(block () 1)"},
      {"{||}", "(block ())"},
      {"{|a, b| a + b, c}", "(block (A B) (+ (blockparam A 0) (blockparam B 1)) (name C))"},
      {"{|a| {|b| a + b}}",
       "(block (A) (block (B) (+ (blockparam A 0 captured) (blockparam B 0))))"},
      {"{|a| a = 1}", "(block (A) (= (blockparam A 0) 1))"},
  });
  // A local a block uses lives on after its routine returns: it is marked.
  EXPECT_EQ(routines("FUNCTION f(p)\nLOCAL n := 1, m\nSTATIC s\nm := 2\n"
                     "RETURN {|x| x + n + s + p + m}\n"),
            "(statics (S))\n(function F (params P) ((:= (local N 1 captured) 1) (:= (local M 2 "
            "captured) 2) "
            "(return (block (X) (+ (+ (+ (+ (blockparam X 0) (local N 1 captured)) (static S 0)) "
            "(local P 0 captured)) (local M 2 captured))))))\n");
  // A block's parameter hides a local of its name; the local is not captured.
  EXPECT_EQ(routines("FUNCTION f\nLOCAL n\nRETURN {|n| n}\n"),
            "(function F (params) ((return (block (N) (blockparam N 0)))))\n");
}

TEST(CompilerStatements, Conditionals) {
  // ELSEIF branches flatten into condition and body pairs after the IF's own, END and END IF close
  // like ENDIF, `;` separates statements on one line, IF followed by `(` is the inline iif, and
  // ENDIF used as an assignment target is a plain name.
  expect_statements({
      {"IF a\nx := 1\nENDIF", "(if (name A) ((:= (name X) 1)))"},
      {"IF a\nELSEIF b\nx++\nELSE\ny++\nEND",
       "(if (name A) () (name B) ((post++ (name X))) else ((post++ (name Y))))"},
      {"IF a\nEND IF", "(if (name A) ())"},
      {"if a; x := 1; endif", "(if (name A) ((:= (name X) 1)))"},
      {"IF a\nIF b\nENDI\nENDI", "(if (name A) ((if (name B) ())))"},
      {"DO CASE\nCASE a\nx := 1\nCASE b\nOTHERWISE\ny := 2\nENDCASE",
       "(case (name A) ((:= (name X) 1)) (name B) () otherwise ((:= (name Y) 2)))"},
      {"DO CASE\nEND", "(case)"},
      {"IF(a, f(), g())", "(iif (name A) (call F) (call G))"},
      {"ENDIF := 1", "(:= (name ENDIF) 1)"},
  });
}

TEST(CompilerStatements, Loops) {
  // An omitted STEP dumps as `_`; the variable after NEXT is optional and, when given, must be the
  // loop's own; EXIT applies to the innermost loop; EXIT followed by `(` is a call.
  expect_statements({
      {"DO WHILE a\nEXIT\nLOOP\nENDDO", "(while (name A) ((exit) (loop)))"},
      {"WHILE a\nEND", "(while (name A) ())"},
      {"FOR i := 1 TO 10\nNEXT", "(for (name I) 1 10 _ ())"},
      {"FOR i = 10 TO 1 STEP -1\nx += i\nNEXT i",
       "(for (name I) 10 1 -1 ((+= (name X) (name I))))"},
      {"FOR i := 1 TO n\nEND", "(for (name I) 1 (name N) _ ())"},
      {"DO WHILE a\nFOR i := 1 TO 2\nIF b\nEXIT\nENDIF\nNEXT\nENDDO",
       "(while (name A) ((for (name I) 1 2 _ ((if (name B) ((exit)))))))"},
      {"ENDDO := 1", "(:= (name ENDDO) 1)"},
      {"exit()", "(call EXIT)"},
  });
}

TEST(CompilerStatements, SequencesReturnsAndCalls) {
  // A sequence has three parts: the body, the RECOVER USING variable and the recover body, each
  // `_` when absent, so RECOVER without USING gives `_ ()`; in DO ... WITH a plain variable
  // argument is passed by reference, other arguments by value, and a parenthesised name calls the
  // routine it names.
  expect_statements({
      {"BEGIN SEQUENCE\nBREAK\nEND", "(sequence ((break)) _ _)"},
      {"BEGIN SEQUENCE\nBREAK 1\nRECOVER USING e\nx := e\nEND SEQUENCE",
       "(sequence ((break 1)) (name E) ((:= (name X) (name E))))"},
      {"BEGIN SEQUENCE\nRECOVER\nEND", "(sequence () _ ())"},
      {"BREAK(x)", "(break (name X))"},
      {"RETURN", "(return)"},
      {"RETURN x + 1", "(return (+ (name X) 1))"},
      {"QUIT", "(quit)"},
      {"DO proc", "(call PROC)"},
      {"DO proc WITH a, b[1], 2, @c, f(d)",
       "(call PROC (ref (name A)) (index (name B) 1) 2 (ref (name C)) (call F (name D)))"},
      {"DO &p WITH ,1", "(call (macro \"&p\") _ 1)"},
      {"DO (p)", "(call (macro_expr (name P)))"},
      {"f(1); g(2)", "(call F 1) (call G 2)"},
      {"o:m()", "(send (name O) M)"},
  });
}

// The statement the standard TEXT command writes takes the lines up to
// ENDTEXT as they are: quotes, comments and keywords in them are text.
TEST(CompilerStatements, TextBlocksPassTheirLinesWhole) {
  // Each line becomes a call of the first name with the line as its string, CR before LF removed
  // and leading spaces kept, and ENDTEXT adds a call of the second with no argument; "ENDTEXTS" is
  // text, ENDTEXT may be indented, and the rest of its line is ignored.
  expect_statements({
      {"text QOut, QQOut\nIt's \"odd // IF\r\n  indented\n\nendtext  trailing\nx := 1",
       "((call QOUT \"It's \\\"odd // IF\") (call QOUT \"  indented\") "
       "(call QOUT \"\") (call QQOUT)) (:= (name X) 1)"},
      {"f() ; text Out, Done\nENDTEXTS\n ENDTEXT",
       "(call F) ((call OUT \"ENDTEXTS\") (call DONE))"},
      {"text := 1", "(:= (name TEXT) 1)"},
  });
  // Its bytes as the file's encoding has them: é is 82h in code page 437.
  expect_statements({{"text QOut, QQOut\n\xC3\xA9t\xC3\xA9\nENDTEXT",
                      "((call QOUT \"\\x82t\\x82\") (call QQOUT))"}});
  // An unclosed TEXT is reported at the TEXT word itself, not at the end of the text.
  expect_errors({
      {"x := 1\n  text QOut, QQOut\nline\n", "2:3: TEXT without ENDTEXT"},
      {"text QOut QQOut\nENDTEXT", "1:11: expected ',', found 'QQOut'"},
  });
}

TEST(CompilerStatements, KeywordsByTheirFirstFourLetters) {
  // A keyword may be cut to four or more of its letters; three letters (RET) or a longer word
  // (RETURNS) is a name, a word followed by `(` is a call, text after a closing keyword is
  // ignored, and DECLARE acts as PRIVATE.
  expect_statements({
      {"DO WHIL a\nENDD", "(while (name A) ())"},
      {"WHIL a\nENDDO", "(while (name A) ())"},
      {"IF a\nELSEI b\nELSE\nENDI", "(if (name A) () (name B) () else ())"},
      {"DO CASE\nCASE a\nOTHE\nENDC", "(case (name A) () otherwise ())"},
      {"BEGI SEQU\nRECO USIN e\nEND SEQU", "(sequence () (name E) ())"},
      {"RETU 1", "(return 1)"},
      {"RETURN 1", "(return 1)"},
      {"RET", "(name RET)"},
      {"RETURNS", "(name RETURNS)"},
      {"PRIV a", "(private (memvar A))"},
      {"PUBL a", "(public (memvar A))"},
      {"DECL a[3]", "(private (dim (memvar A) 3))"},
      {"PARA a, b", "(parameters (memvar A) (memvar B))"},
      {"paramet(1)", "(call PARAMET 1)"},
      {"LOCA a := 1", "(:= (local A 0) 1)"},
      {"WHILE a\nENDD ccop", "(while (name A) ())"},
  });
  // STAT before FUNC or PROC marks the routine static, written short or in full.
  EXPECT_EQ(routines("FUNC f\nRETU 1\nPROC p\nSTAT FUNC g\nSTATIC PROCEDURE h\n"),
            "(function F (params) ((return 1)))\n(procedure P (params) ())\n"
            "(function G static (params) ())\n(procedure H static (params) ())\n");
}

TEST(CompilerStatements, DeclaredAndRunTimeMemvars) {
  // PRIVATE, PUBLIC and PARAMETERS turn later uses of their names into memvars, while uses written
  // before them stay plain names; repeating PRIVATE is allowed; MEMVAR, FIELD, EXTERNAL and
  // REQUEST add no statement of their own, and the first two only change how later names resolve.
  expect_statements({
      {"PRIVATE a, b[2, 3], c := 1, &m\nx := a + c",
       "(private (memvar A) (dim (memvar B) 2 3) (:= (memvar C) 1) (macro \"&m\")) "
       "(:= (name X) (+ (memvar A) (memvar C)))"},
      {"PUBLIC p := .T.", "(public (:= (memvar P) .T.))"},
      {"x := a\nPRIVATE a\nx := a",
       "(:= (name X) (name A)) (private (memvar A)) (:= (name X) (memvar A))"},
      {"PRIVATE a\nPRIVATE a", "(private (memvar A)) (private (memvar A))"},
      {"PARAMETERS a\nLOCAL b\nb := a", "(parameters (memvar A)) (:= (local B 0) (memvar A))"},
      {"MEMVAR m\nFIELD f, g IN cust\nx := m + f + g",
       "(:= (name X) (+ (+ (memvar M) (field F CUST)) (field G CUST)))"},
      {"FIELD f\nf := 1", "(:= (field F) 1)"},
      {"EXTERNAL a, b\nx := 1", "(:= (name X) 1)"},
      {"REQUEST a, b\nREQU c\nx := 1", "(:= (name X) 1)"},
      {"_FIELD->&f := 1\nM->&f++",
       "(:= (macro_field (macro \"&f\") _FIELD) 1) "
       "(post++ (macro_field (macro \"&f\") M))"},
  });
}

TEST(CompilerNames, ResolvedPerRoutine) {
  // The start procedure's locals are its own; the file's statics, FIELDs
  // and MEMVARs are everyone's; a routine's own declarations come first.
  EXPECT_EQ(routines("STATIC s := 1, t[2]\nMEMVAR m\nLOCAL l\nl := s + m\n"
                     "FUNCTION f(a)\nLOCAL s\nSTATIC r\nRETURN s + t + l + m + r + a\n"
                     "PROCEDURE g\nFIELD m\nm := 1\n"),
            "(statics (S 1) (T (dim _ 2)) (R))\n"
            "(function F (params A) ((return (+ (+ (+ (+ (+ (local S 1) (static T 1)) (name L)) "
            "(memvar M)) (static R 2)) (local A 0)))))\n"
            "(procedure G (params) ((:= (field M) 1)))\n"
            "(procedure T start (params) ((:= (local L 0) (+ (static S 0) (memvar M)))))\n");
  // Only the first ten characters of a name count.
  expect_statements({
      {"LOCAL abcdefghij1\nabcdefghij2 := 1", "(:= (local ABCDEFGHIJ 0) 1)"},
      {"x := f_1234567890(1)", "(:= (name X) (call F_12345678 1))"},
  });
  // Names are cut to ten characters before they are compared, so the two spellings collide, and
  // the error points at the second name.
  EXPECT_EQ(error("FUNCTION abcdefghijK\nFUNCTION ABCDEFGHIJL"),
            "2:10: ABCDEFGHIJ is defined twice");
  // Slots: parameters, then LOCALs, in order.
  EXPECT_EQ(routines("FUNCTION f(a, b)\nLOCAL c, d\nRETURN d"),
            "(function F (params A B) ((return (local D 3))))\n");
}

TEST(CompilerNames, FilesAndRoutines) {
  // The map's path gives the start procedure's name from the file's stem, upper-cased, and the
  // start procedure is appended after f and g, at index 2.
  const ParsedFile file =
      parse("x := 1\nFUNCTION f\nSTATIC PROCEDURE g\n", IdentityMap("src/menu.prg"));
  ASSERT_EQ(file.routines.size(), 3u);
  ASSERT_EQ(file.start, 2);
  EXPECT_EQ(file.names[static_cast<std::size_t>(file.routines[2].name)], "MENU");
  EXPECT_TRUE(file.routines[2].is_start);
  EXPECT_TRUE(file.routines[1].is_static);
  EXPECT_EQ(file.routines[0].kind, RoutineKind::function);
  EXPECT_EQ(file.routines[1].kind, RoutineKind::procedure);
  // Without statements before the first routine there is no start procedure.
  EXPECT_EQ(parse("\n* only a comment\nFUNCTION f\n", identity).start, -1);
  // Both separators end the directory part, and a dot inside the directory is not taken for an
  // extension.
  EXPECT_EQ(start_procedure_name("C:\\APP\\Sfin.prg"), "SFIN");
  EXPECT_EQ(start_procedure_name("a.b/noext"), "NOEXT");
}

TEST(CompilerNames, PositionsGoThroughTheSourceMap) {
  // Text lines 1-2 come from main.prg's lines 10-11, expanded by a rule of
  // my.ch; every error and node position is mapped.
  class ShiftedMap final : public SourceMap {
   public:
    SourceLocation locate(std::int32_t line, std::int32_t column) const override {
      return {"main.prg", line + 9, column + 2, "my.ch", 4};
    }
  };
  const ShiftedMap map;
  const std::optional<Diagnostic> found = check("x := 1\ny := (2", map);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->text(),
            "main.prg:11:10: error: expected ')', found end of line\n  from the rule at my.ch:4");
  const ParsedFile file = parse("x := 1\n  y := 2", map);
  // Child 1 of the start procedure's body is its second statement; a node's position is its
  // operator's, mapped like the error's.
  const Node& second = file.node(file.child(file.node(file.routines[0].body), 1));
  EXPECT_EQ(file.files[second.position.file], "main.prg");
  EXPECT_EQ(second.position.line, 11);
  EXPECT_EQ(second.position.column, 5 + 2);  // the `:=` at column 5
}

TEST(CompilerErrors, GrammarAtThePositionOfTheFault) {
  // An unclosed block is reported at its opening word, a stray or mismatched closer at the closer,
  // and misplaced declarations at the declaration; a routine's STATIC may share a name with a
  // file-level STATIC, but a LOCAL and a PRIVATE in one routine may not.
  expect_errors({
      {"IF a\nFOR i := 1 TO 2\nNEXT\n", "1:1: IF without ENDIF"},
      {"FOR i := 1 TO 3\n  IF x\nNEXT\n", "2:3: IF without ENDIF"},
      {"FUNCTION f\nDO WHILE .T.\nFUNCTION g\n", "2:1: DO WHILE without ENDDO"},
      {"FOR i := 1 TO 2\nENDDO\n", "1:1: FOR without NEXT"},
      {"DO CASE\nCASE a\nNEXT", "1:1: DO CASE without ENDCASE"},
      {"BEGIN SEQUENCE\nRETURN", "1:1: BEGIN SEQUENCE without END"},
      {"x := 1\nENDDO", "2:1: ENDDO without DO WHILE"},
      {"ELSE", "1:1: ELSE without IF"},
      {"NEXT", "1:1: NEXT without FOR"},
      {"OTHERWISE", "1:1: OTHERWISE without DO CASE"},
      {"RECOVER", "1:1: RECOVER without BEGIN SEQUENCE"},
      {"END", "1:1: END without a block to close"},
      {"FOR i := 1 TO 2\nNEXT j", "2:6: NEXT J does not close FOR I"},
      {"IF a\nELSE\nELSE\nENDIF", "3:1: ELSE after ELSE"},
      {"DO CASE\nOTHERWISE\nCASE a\nENDCASE", "3:1: CASE after OTHERWISE"},
      {"DO CASE\nx := 1\nENDCASE", "2:1: expected CASE, OTHERWISE or ENDCASE, found 'x'"},
      {"EXIT", "1:1: EXIT outside a loop"},
      {"FUNCTION f\nWHILE .T.\nENDDO\nLOOP", "4:1: LOOP outside a loop"},
      {"x := 1\nLOCAL y", "2:1: LOCAL must come before the executable statements"},
      {"FUNCTION f\nPRIVATE p\nSTATIC s", "3:1: STATIC must come before the executable statements"},
      {"IF a\nMEMVAR m\nENDIF", "2:1: MEMVAR must come before the executable statements"},
      {"x := f(1, 2", "1:12: expected ')' after the arguments, found end of line"},
      {"x := a[1", "1:9: expected ']' after the index, found end of line"},
      {"x = ", "1:5: expected an expression, found end of line"},
      {"x := 1 2", "1:8: expected end of statement, found a number"},
      {"FUNCTION f(a,", "1:14: expected a parameter's name, found end of line"},
      {"BEGIN x", "1:7: expected SEQUENCE after BEGIN, found 'x'"},
      {"FOR i := 1 UNTIL 2", "1:12: expected TO, found 'UNTIL'"},
      {"FOR 1", "1:5: expected the loop's variable after FOR, found a number"},
      {"1 := 2", "1:3: ':=' needs a variable, an element or a field to assign"},
      {"f() += 2", "1:5: '+=' needs a variable, an element or a field to assign"},
      {"x := ++1", "1:6: '++' needs a variable, an element or a field to assign"},
      {"f(@g())", "1:3: only a variable can be passed by reference"},
      {"f(@a[1])", "1:3: only a variable can be passed by reference"},
      {"x := @a", "1:6: '@' passes a variable by reference only as a call's argument"},
      {"x := IIF(a, b)", "1:6: IIF() needs three arguments"},
      {"x := IIF(a, , c)", "1:6: IIF() needs three arguments"},
      {"STATIC s := f()", "1:13: a STATIC's initial value must be a constant"},
      {"STATIC s := {1, {x}}", "1:18: a STATIC's initial value must be a constant"},
      {"LOCAL a[2] := 1", "1:12: an array with dimensions takes no ':='"},
      {"FUNCTION f\nFUNCTION F", "2:10: F is defined twice"},
      {"x := 1\nPROCEDURE t", "2:11: T is defined twice"},
      {"LOCAL a, a", "1:10: A is declared twice"},
      {"FUNCTION f(a)\nLOCAL a", "2:7: A is declared twice"},
      {"STATIC s\nFUNCTION f\nSTATIC s", "no error"},
      {"LOCAL a\nPRIVATE a", "2:9: A is declared twice"},
      {"MEMVAR m\nMEMVAR m", "2:8: M is declared twice"},
      {"x := {|a, a| a}", "1:11: A is declared twice"},
  });
}

TEST(CompilerErrors, Tokens) {
  // An unclosed string is reported at its opening quote and a bad character in it at that
  // character; exponents are not read, so `e` in 1.5e3 is an error; `*` starts a comment only at a
  // line's start, so after `;` it is an operator with nothing before it; byte 1Ah ends the text.
  expect_errors({
      {"x := \"abc", "1:6: string without its closing \""},
      {"x := [abc", "1:6: string without its closing ]"},
      {"x := 'a\n'", "1:6: string without its closing '"},
      {"x := \"\xE4\xB8\x80\"", "1:7: character U+4E00 has no code page 437 byte"},
      {"x := \"\xFF\"", "1:7: invalid UTF-8 in a string"},
      {"x := 1.5e3", "1:9: unexpected character after a number"},
      {"x := .", "1:6: unexpected '.'"},
      {"x := .and", "1:6: unexpected '.'"},
      {"x := a & b", "1:8: '&' must be followed by a name or '('"},
      {"x := a ~ b", "1:8: unexpected character '~'"},
      {"x := \x01", "1:6: unexpected byte 01h"},
      {"/* never closed\nx := 1", "1:1: '/*' without '*/'"},
      {"x := 1 /* a\ncomment */ + 2\n* a comment line\ny := 1 // end\n\x1A garbage", "no error"},
      {"x := 1; * x", "1:9: expected an expression, found '*'"},
  });
}

TEST(CompilerBounds, NestingIsAnErrorNotADeepRecursion) {
  // Each pair opens one nesting level per repetition; max - 2 repetitions inside the statement
  // parse, while one more than the bound and 100000 both give the nesting error instead of
  // exhausting the stack.
  const int max = max_expression_nesting;
  // Each of these nests one level per piece; one level fewer than the
  // bound parses, and far beyond it is a clear error, not a stack overflow.
  const std::vector<std::pair<std::string, std::string>> nests = {
      {"(", ")"}, {"{", "}"}, {"f(", ")"}, {"a[", "]"}, {"{||", "}"}, {"- ", ""}, {"!", ""},
  };
  for (const auto& [open, close] : nests) {
    const std::string fits = "x := " + repeated(open, max - 2) + "1" + repeated(close, max - 2);
    EXPECT_EQ(error(fits), "no error") << open;
    for (int depth : {max + 1, 100000}) {
      const std::string deep = "x := " + repeated(open, depth) + "1" + repeated(close, depth);
      // Only the message is compared, since the position where the bound is crossed differs from
      // one kind of nesting to another.
      EXPECT_EQ(error(deep).substr(error(deep).find(' ') + 1), "expression nested too deeply")
          << open << depth;
    }
  }
  // Chains are parsed in a loop; the trees they make are bounded in depth.
  EXPECT_EQ(error("x := 1" + repeated(" + 1", max_expression_depth - 3)), "no error");
  EXPECT_TRUE(error("x := 1" + repeated(" + 1", max_expression_depth))
                  .ends_with(": expression nested too deeply"));
  EXPECT_TRUE(error("x := a" + repeated("[1]", max_expression_depth))
                  .ends_with(": expression nested too deeply"));

  // Statement nesting has its own bound; the error is at the line of the first IF past it, and
  // 100000 WHILEs stop at that same line instead of recursing through them all.
  const int statements = max_statement_nesting;
  EXPECT_EQ(error(repeated("IF a\n", statements) + repeated("ENDIF\n", statements)), "no error");
  EXPECT_EQ(error(repeated("IF a\n", statements + 1) + repeated("ENDIF\n", statements + 1)),
            std::to_string(statements + 1) + ":1: statements nested too deeply");
  EXPECT_EQ(error(repeated("WHILE a\n", 100000)),
            std::to_string(statements + 1) + ":1: statements nested too deeply");
}

TEST(CompilerBounds, CountsAndSizes) {
  const std::string max_locals_text = std::to_string(max_locals);
  // "FUNCTION f(" is eleven characters, so the first parameter starts at column 12; the name past
  // the bound starts after the allowed names and their ", ": with max_locals of 2, "p1, p2" is 6
  // long and the error would be at column 20.
  EXPECT_EQ(error("FUNCTION f(" + names("p", max_locals) + ")"), "no error");
  EXPECT_EQ(error("FUNCTION f(" + names("p", max_locals + 1) + ")"),
            "1:" + std::to_string(12 + names("p", max_locals).size() + 2) + ": more than " +
                max_locals_text + " parameters and locals");
  EXPECT_EQ(error("FUNCTION f(a)\nLOCAL " + names("l", max_locals - 1)), "no error");
  EXPECT_EQ(error("FUNCTION f(a)\nLOCAL " + names("l", max_locals)).substr(2),
            std::to_string(7 + names("l", max_locals - 1).size() + 2) + ": more than " +
                max_locals_text + " parameters and locals");
  // Block parameters have their own bound with its own message.
  EXPECT_EQ(error("x := {|" + names("p", max_locals) + "| 1}"), "no error");
  EXPECT_NE(error("x := {|" + names("p", max_locals + 1) + "| 1}").find("block parameters"),
            std::string::npos);

  // "f(" puts the first argument at column 3; omitted arguments count toward the same bound, as
  // the row of bare commas shows.
  EXPECT_EQ(error("f(" + names("a", max_arguments) + ")"), "no error");
  EXPECT_EQ(error("f(" + names("a", max_arguments + 1) + ")"),
            "1:" + std::to_string(3 + names("a", max_arguments).size() + 2) + ": more than " +
                std::to_string(max_arguments) + " arguments");
  EXPECT_EQ(error("f(" + repeated(",", max_arguments + 1) + ")").substr(0, 4), "1:25");
  EXPECT_EQ(error("DO p WITH " + names("a", max_arguments)), "no error");
  EXPECT_NE(error("DO p WITH " + names("a", max_arguments + 1)), "no error");
  // Array literals and parenthesised lists share one bound but are reported with different
  // messages.
  EXPECT_EQ(error("x := {" + names("a", max_array_literal) + "}"), "no error");
  EXPECT_NE(error("x := {" + names("a", max_array_literal + 1) + "}").find("elements in an array"),
            std::string::npos);

  EXPECT_EQ(error("x := (" + names("a", max_array_literal) + ")"), "no error");
  EXPECT_NE(error("x := (" + names("a", max_array_literal + 1) + ")").find("expressions in a list"),
            std::string::npos);

  // The bound is on the string's bytes, reported at the opening quote.
  EXPECT_EQ(error("x := \"" + std::string(max_string_literal, 'a') + "\""), "no error");
  EXPECT_EQ(error("x := \"" + std::string(max_string_literal + 1, 'a') + "\""),
            "1:6: string longer than 65535 bytes");
  EXPECT_EQ(error("x := " + std::string(max_number_literal, '9')), "no error");
  EXPECT_EQ(error("x := " + std::string(max_number_literal + 1, '9')),
            "1:6: number longer than 64 characters");
  EXPECT_EQ(error("x := " + std::string(max_line_bytes - 5, 'a')), "no error");
  EXPECT_EQ(error("\nx := " + std::string(max_line_bytes, 'a') + "\n"),
            "2:1: line longer than " + std::to_string(max_line_bytes) + " bytes");
  // A text over max_source_bytes is refused as a whole, at 1:1, even when it holds nothing but
  // empty lines.
  EXPECT_EQ(error(std::string(max_source_bytes + 1, '\n')),
            "1:1: text longer than " + std::to_string(max_source_bytes) + " bytes");

  std::string routines_text;
  // max_routines routines fit; the next one is refused at its name, column 6 after "PROC ".
  for (int i = 0; i < max_routines; ++i) routines_text += "PROC p" + std::to_string(i) + "\n";
  EXPECT_EQ(error(routines_text), "no error");
  EXPECT_EQ(error(routines_text + "PROC last"),
            std::to_string(max_routines + 1) + ":6: more than " + std::to_string(max_routines) +
                " routines in a file");
}

TEST(CompilerBounds, SourceFiles) {
  // Each line from a file of its own, as a text of many includes might be.
  class FilePerLine final : public SourceMap {
   public:
    explicit FilePerLine(int lines) {
      for (int i = 1; i <= lines; ++i) files_.push_back("f" + std::to_string(i) + ".ch");
    }
    SourceLocation locate(std::int32_t line, std::int32_t column) const override {
      // Indexes files_ by line - 1, so the map must be built with an entry for every line the
      // parser may locate, including the end of the text.
      return {files_[static_cast<std::size_t>(line - 1)], 1, column, {}, 0};
    }

   private:
    std::vector<std::string> files_;
  };
  const int lines = static_cast<int>(max_source_files);
  const std::string text = repeated("x := 1\n", lines);
  // The end of the text lies on line lines + 1, so the map needs one entry beyond the lines of
  // statements.
  const FilePerLine fits(lines + 1);  // the end of the text is on a line of its own
  EXPECT_EQ(parse(text, fits).files.size(), max_source_files);
  const FilePerLine more(lines + 2);
  // The extra statement on line lines + 1 comes from a file beyond the bound, and the diagnostic
  // names that file.
  const std::optional<Diagnostic> found = check(text + "x := 1\n", more);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->file, "f" + std::to_string(lines + 1) + ".ch");
  EXPECT_EQ(found->message, "text from more than " + std::to_string(max_source_files) + " files");
}

}  // namespace
}  // namespace textvid::compiler
