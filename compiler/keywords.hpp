// The words that are keywords where a statement's grammar expects one.
// A word names a keyword when it is that keyword, or when it has at least
// four letters and the keyword starts with it (`RETU`, `ENDI`, `WHIL`),
// in any case. Elsewhere the same words are ordinary names.
#pragma once

#include <cstdint>
#include <string_view>

namespace textvid::compiler {

// clang-format off
#define TEXTVID_KEYWORDS(X)                                                   \
  X(if_, "IF") X(elseif, "ELSEIF") X(else_, "ELSE") X(endif, "ENDIF")         \
  X(do_, "DO") X(while_, "WHILE") X(enddo, "ENDDO")                           \
  X(for_, "FOR") X(to, "TO") X(step, "STEP") X(next, "NEXT")                  \
  X(exit, "EXIT") X(loop, "LOOP")                                             \
  X(case_, "CASE") X(otherwise, "OTHERWISE") X(endcase, "ENDCASE")            \
  X(end, "END") X(begin, "BEGIN") X(sequence, "SEQUENCE")                     \
  X(recover, "RECOVER") X(using_, "USING") X(break_, "BREAK")                 \
  X(return_, "RETURN") X(quit, "QUIT") X(with, "WITH")                        \
  X(function, "FUNCTION") X(procedure, "PROCEDURE")                           \
  X(static_, "STATIC") X(local, "LOCAL") X(private_, "PRIVATE")               \
  X(public_, "PUBLIC") X(declare, "DECLARE") X(parameters, "PARAMETERS")      \
  X(memvar, "MEMVAR") X(field, "FIELD") X(in, "IN") X(external, "EXTERNAL")   \
  X(request, "REQUEST")
// clang-format on

enum class Keyword : std::uint8_t {
  none,
#define TEXTVID_KEYWORD_ENUM(name, spelling) name,
  TEXTVID_KEYWORDS(TEXTVID_KEYWORD_ENUM)
#undef TEXTVID_KEYWORD_ENUM
};

const char* spelling(Keyword keyword);

// Whether an expression follows the keyword as a statement's first word.
bool takes_expression(Keyword keyword);

// The keyword `word` names, or none.
Keyword keyword_of(std::string_view word);

}  // namespace textvid::compiler
