// The one list of opcodes. Everything parallel to it (the enum, the names a
// dump prints, the operand sizes, the stack effects the builder checks and
// the VM's dispatch) is derived from it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace textvid::bytecode {

// How the bytes after an opcode read. Multi-byte operands are little
// endian. A jump's u32 is the absolute code offset of its target.
enum class Operands : std::uint8_t {
  none,     //
  u8,       // 1 byte
  i16,      // 2 bytes, signed
  u16,      // 2 bytes
  u32,      // 4 bytes (a jump target)
  u16_u8,   // 2 + 1 bytes (a reference and an argument count)
  u16_u16,  // 2 + 2 bytes
};

// X(NAME, OPERANDS, POPS, PUSHES): POPS of -1 depends on the operand (the
// comment says how). Stack pictures read bottom → top, "--" separates
// before and after.
//
// Operand kinds: const = index into the function's constants; local = slot
// (parameters first); static = the module's static slot; cell = a captured
// variable of the running codeblock; func = the module's function
// reference; sym = the module's dynamic-name reference; msg = the module's
// message reference; block = index into the function's nested prototypes;
// target = code offset; scope = MacroScope, where a name given at run
// time is looked for.
#define TEXTVID_OPCODES(X)                                                                   \
  X(NOP, none, 0, 0)             /* -- */                                                    \
  X(STATEMENT, none, 0, 0)       /* -- ; a statement starts: counts a step */                \
  X(PUSH_NIL, none, 0, 1)        /* -- NIL */                                                \
  X(PUSH_TRUE, none, 0, 1)       /* -- .T. */                                                \
  X(PUSH_FALSE, none, 0, 1)      /* -- .F. */                                                \
  X(PUSH_INT, i16, 0, 1)         /* -- n ; width 10, no decimals */                          \
  X(PUSH_CONST, u16, 0, 1)       /* -- constant */                                           \
  X(POP, none, 1, 0)             /* v -- */                                                  \
  X(DUP, none, 1, 2)             /* v -- v v */                                              \
  X(PUSH_LOCAL, u16, 0, 1)       /* -- local */                                              \
  X(POP_LOCAL, u16, 1, 0)        /* v -- ; local := v */                                     \
  X(PUSH_LOCAL_REF, u16, 0, 1)   /* -- @local */                                             \
  X(ADD_LOCAL, u16, 1, 0)        /* v -- ; local := local + v, a string grown in place */    \
  X(PUSH_STATIC, u16, 0, 1)      /* -- static */                                             \
  X(POP_STATIC, u16, 1, 0)       /* v -- */                                                  \
  X(PUSH_STATIC_REF, u16, 0, 1)  /* -- @static */                                            \
  X(PUSH_CELL, u16, 0, 1)        /* -- cell */                                               \
  X(POP_CELL, u16, 1, 0)         /* v -- */                                                  \
  X(PUSH_CELL_REF, u16, 0, 1)    /* -- @cell */                                              \
  X(PUSH_MEMVAR, u16, 0, 1)      /* -- memvar sym ; EG_NOVAR when none */                    \
  X(POP_MEMVAR, u16, 1, 0)       /* v -- ; a new PRIVATE when none */                        \
  X(PUSH_MEMVAR_REF, u16, 0, 1)  /* -- @memvar sym */                                        \
  X(PUSH_VAR, u16, 0, 1)         /* -- field, else memvar sym ; EG_NOVAR when neither */     \
  X(POP_VAR, u16, 1, 0)          /* v -- ; field, else memvar, else a new PRIVATE */         \
  X(PUSH_FIELD, u16, 0, 1)       /* -- field sym of the current work area */                 \
  X(POP_FIELD, u16, 1, 0)        /* v -- */                                                  \
  X(PUSH_ALIASED, u16_u16, 0, 1) /* -- alias sym -> field sym */                             \
  X(POP_ALIASED, u16_u16, 1, 0)  /* v -- */                                                  \
  X(PUBLIC, u16, 0, 0)           /* -- ; declares sym PUBLIC (.F.) unless it is one */       \
  X(PRIVATE, u16, 0, 0)          /* -- ; a new PRIVATE sym (NIL) for this routine */         \
  X(PARAMETER, u16_u8, 0, 0)     /* -- ; a new PRIVATE sym := argument u8 (from 1) */        \
  X(MACRO_PUSH_VAR, u8, 1, 1)    /* name -- the variable it names ; u8 scope */              \
  X(MACRO_POP_VAR, u8, 2, 0)     /* v name -- ; that variable := v ; u8 scope */             \
  X(MACRO_DECLARE, u8, 1, 0)     /* name -- ; u8 0: a new PRIVATE (NIL), 1: PUBLIC */        \
  X(AREA_SELECT, none, 1, 0)     /* alias -- ; selects its work area (name or number) */     \
  X(AREA_RESTORE, none, 0, 0)    /* -- ; selects the area the last AREA_SELECT left */       \
  X(ARRAY_NEW, u16, -1, 1)       /* v1 .. vn -- {v1, .., vn} ; pops n */                     \
  X(ARRAY_GET, none, 2, 1)       /* a i -- a[i] */                                           \
  X(ARRAY_SET, none, 3, 0)       /* a i v -- ; a[i] := v */                                  \
  X(ARRAY_REF, none, 2, 1)       /* a i -- @a[i] */                                          \
  X(ADD, none, 2, 1)             /* a b -- a+b */                                            \
  X(SUB, none, 2, 1)             /* a b -- a-b */                                            \
  X(MUL, none, 2, 1)             /* a b -- a*b */                                            \
  X(DIV, none, 2, 1)             /* a b -- a/b */                                            \
  X(MOD, none, 2, 1)             /* a b -- a%b */                                            \
  X(POW, none, 2, 1)             /* a b -- a**b */                                           \
  X(NEG, none, 1, 1)             /* a -- -a */                                               \
  X(EQ, none, 2, 1)              /* a b -- a=b */                                            \
  X(EXACT_EQ, none, 2, 1)        /* a b -- a==b */                                           \
  X(NE, none, 2, 1)              /* a b -- a<>b */                                           \
  X(LT, none, 2, 1)              /* a b -- a<b */                                            \
  X(LE, none, 2, 1)              /* a b -- a<=b */                                           \
  X(GT, none, 2, 1)              /* a b -- a>b */                                            \
  X(GE, none, 2, 1)              /* a b -- a>=b */                                           \
  X(CONTAINS, none, 2, 1)        /* a b -- a$b */                                            \
  X(NOT, none, 1, 1)             /* l -- .NOT.l */                                           \
  X(ADD_INT, i16, 1, 1)          /* a -- a+n ; ADD with its right operand PUSH_INT n */      \
  X(SUB_INT, i16, 1, 1)          /* a -- a-n */                                              \
  X(MUL_INT, i16, 1, 1)          /* a -- a*n */                                              \
  X(MOD_INT, i16, 1, 1)          /* a -- a%n */                                              \
  X(EQ_INT, i16, 1, 1)           /* a -- a=n */                                              \
  X(NE_INT, i16, 1, 1)           /* a -- a<>n */                                             \
  X(LT_INT, i16, 1, 1)           /* a -- a<n */                                              \
  X(LE_INT, i16, 1, 1)           /* a -- a<=n */                                             \
  X(GT_INT, i16, 1, 1)           /* a -- a>n */                                              \
  X(GE_INT, i16, 1, 1)           /* a -- a>=n */                                             \
  X(JUMP, u32, 0, 0)             /* -- */                                                    \
  X(JUMP_FALSE, u32, 1, 0)       /* l -- ; jumps when .F. */                                 \
  X(JUMP_TRUE, u32, 1, 0)        /* l -- ; jumps when .T. */                                 \
  X(AND_JUMP, u32, 1, 1)         /* l -- l ; .F.: keeps it and jumps, else pops (.AND.) */   \
  X(OR_JUMP, u32, 1, 1)          /* l -- l ; .T.: keeps it and jumps, else pops (.OR.) */    \
  X(FOR_TEST, u32, 3, 0)         /* v limit step -- ; jumps when v is past limit */          \
  X(CALL, u16_u8, -1, 1)         /* a1 .. an -- result ; func, n arguments */                \
  X(SEND, u16_u8, -1, 1)         /* o a1 .. an -- result ; msg, n arguments */               \
  X(MACRO_CALL, u8, -1, 1)       /* name a1 .. an -- result ; n arguments */                 \
  X(MAKE_BLOCK, u16, 0, 1)       /* -- {|..| ..} ; block */                                  \
  X(MACRO, none, 1, 1)           /* text -- value of the expression text */                  \
  X(RETURN, none, 1, 0)          /* v -- ; the routine returns v */                          \
  X(SEQ_BEGIN, u32, 0, 0)        /* -- ; BEGIN SEQUENCE, RECOVER at target */                \
  X(SEQ_END, u32, 0, 0)          /* -- ; the sequence ends; jumps past its RECOVER */        \
  X(BREAK, none, 1, 0)           /* v -- ; to the innermost RECOVER, which finds v pushed */ \
  X(QUIT, none, 0, 0)            /* -- ; the run ends */

// Where MACRO_PUSH_VAR and MACRO_POP_VAR look for the variable whose
// name is text at run time: never a LOCAL or a STATIC.
enum class MacroScope : std::uint8_t {
  any,     // a field of the current work area, else a memvar (else a new PRIVATE)
  field,   // a field of the current work area (FIELD->)
  memvar,  // a memvar (M->, MEMVAR->), else a new PRIVATE
};

enum class Op : std::uint8_t {
#define TEXTVID_OP_ENUM(name, operands, pops, pushes) name,
  TEXTVID_OPCODES(TEXTVID_OP_ENUM)
#undef TEXTVID_OP_ENUM
};

struct OpInfo {
  std::string_view name;
  Operands operands;
  int pops;  // -1: depends on the operand
  int pushes;
};

inline constexpr std::array op_info = {
#define TEXTVID_OP_INFO(name, operands, pops, pushes) \
  OpInfo{#name, Operands::operands, pops, pushes},
    TEXTVID_OPCODES(TEXTVID_OP_INFO)
#undef TEXTVID_OP_INFO
};

inline constexpr std::size_t op_count = op_info.size();

constexpr const OpInfo& info(Op op) { return op_info[static_cast<std::size_t>(op)]; }

// Bytes of an operand format, and of a whole instruction.
constexpr std::size_t operand_size(Operands operands) {
  switch (operands) {
    case Operands::none: return 0;
    case Operands::u8: return 1;
    case Operands::i16:
    case Operands::u16: return 2;
    case Operands::u16_u8: return 3;
    case Operands::u32:
    case Operands::u16_u16: return 4;
  }
  return 0;
}
constexpr std::size_t instruction_size(Op op) { return 1 + operand_size(info(op).operands); }

// Operators whose right operand, a small whole number, folds into the
// operator's own operand (the _INT forms): each with its folded form.
struct IntOperandForm {
  Op op;
  Op with_int;
};
inline constexpr std::array<IntOperandForm, 10> int_operand_forms = {{
    {Op::ADD, Op::ADD_INT},
    {Op::SUB, Op::SUB_INT},
    {Op::MUL, Op::MUL_INT},
    {Op::MOD, Op::MOD_INT},
    {Op::EQ, Op::EQ_INT},
    {Op::NE, Op::NE_INT},
    {Op::LT, Op::LT_INT},
    {Op::LE, Op::LE_INT},
    {Op::GT, Op::GT_INT},
    {Op::GE, Op::GE_INT},
}};

// The _INT form of `op`, or NOP when it has none.
constexpr Op with_int_operand(Op op) {
  for (const IntOperandForm& form : int_operand_forms) {
    if (form.op == op) return form.with_int;
  }
  return Op::NOP;
}
// The operator an _INT form folds, or NOP for any other op.
constexpr Op without_int_operand(Op op) {
  for (const IntOperandForm& form : int_operand_forms) {
    if (form.with_int == op) return form.op;
  }
  return Op::NOP;
}

// The ops whose u32 operand is a code offset to go to.
constexpr bool is_jump(Op op) {
  switch (op) {
    case Op::JUMP:
    case Op::JUMP_FALSE:
    case Op::JUMP_TRUE:
    case Op::AND_JUMP:
    case Op::OR_JUMP:
    case Op::FOR_TEST:
    case Op::SEQ_BEGIN:
    case Op::SEQ_END: return true;
    default: return false;
  }
}

}  // namespace textvid::bytecode
