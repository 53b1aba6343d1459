// The parser: tokens to a ParsedFile, resolving every name as it goes, in
// one pass. Split over parser.cpp (files, routines, declarations, names),
// parser_statements.cpp and parser_expressions.cpp.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "compiler/ast.hpp"
#include "compiler/parse.hpp"
#include "keywords.hpp"
#include "lexer.hpp"
#include "text_error.hpp"

namespace textvid::compiler {

class Parser {
 public:
  Parser(std::string_view text, const SourceMap& map, const ParseOptions& options);
  ParsedFile run();

 private:
  // What a declared name is, in one scope.
  struct Binding {
    enum class Kind : std::uint8_t { local, static_, field, memvar } kind = Kind::local;
    std::int32_t index = -1;  // routine variable (local, field), static slot, or -1
    std::int32_t alias = -1;  // a field's IN alias
  };
  using Scope = std::unordered_map<std::int32_t, Binding>;

  // Tokens (parser.cpp).
  const Token& peek(std::size_t ahead = 0) const { return look_[ahead]; }
  bool at(TokenKind kind) const { return look_[0].kind == kind; }
  Token take();
  bool accept(TokenKind kind);
  Token expect(TokenKind kind, const char* what);
  static std::string describe(const Token& token);
  void end_statement();
  void skip_rest_of_statement();
  // The keyword the next token is as a statement's first word: a name
  // that is a keyword and not the start of an assignment or the like.
  Keyword statement_keyword(std::size_t ahead = 0) const;
  bool word_is(std::size_t ahead, Keyword keyword) const;
  bool at_routine_start() const;

  // Nodes.
  SourcePosition position(TextPosition at);
  NodeIndex add(NodeKind kind, TextPosition at, std::int32_t a = -1, std::int32_t b = -1,
                int depth = 1);
  NodeIndex add_list(NodeKind kind, TextPosition at, const std::vector<NodeIndex>& children,
                     std::int32_t b = -1);
  Node& node(NodeIndex index) { return file_.nodes[static_cast<std::size_t>(index)]; }
  int depth(NodeIndex index) const;
  TextPosition text_position(NodeIndex index) const {
    return text_positions_[static_cast<std::size_t>(index)];
  }
  std::int32_t name_id(std::string_view written);
  std::int32_t string_id(std::string text);

  // Files, routines, declarations (parser.cpp).
  void routine();
  void start_routine(Routine& routine);
  Routine& current() { return *current_; }
  std::vector<NodeIndex> body();
  bool is_declaration(Keyword keyword) const;
  void declaration(std::vector<NodeIndex>& statements);
  void local_declaration(std::vector<NodeIndex>& statements);
  void static_declaration();
  void field_or_memvar_declaration(Keyword keyword);
  NodeIndex memvar_statement(Keyword keyword);
  NodeIndex parameters_statement();
  void external_declaration();
  std::vector<NodeIndex> dimensions();
  void check_constant(NodeIndex index);
  std::int32_t declare_variable(const Token& name, VariableKind kind, std::int32_t slot);
  void bind(const Token& name, std::int32_t id, Binding binding, bool file_wide);
  void check_new_frame_slot(TextPosition at);

  // Names (parser.cpp).
  NodeIndex variable(const Token& name);

  // Statements (parser_statements.cpp).
  std::vector<NodeIndex> block_statements();
  NodeIndex statement_block(TextPosition at);
  NodeIndex statement();
  NodeIndex if_statement();
  NodeIndex case_statement();
  NodeIndex while_statement();
  NodeIndex for_statement();
  NodeIndex sequence_statement();
  NodeIndex do_statement();
  NodeIndex loop_control(NodeKind kind);
  NodeIndex value_statement(NodeKind kind);
  NodeIndex expression_statement();
  NodeIndex text_statement();
  [[noreturn]] void stray(const Token& token, Keyword keyword);
  void close_block();

  // Expressions (parser_expressions.cpp).
  NodeIndex expression();
  NodeIndex assignment_rest(NodeIndex left);
  NodeIndex binary(int min_level, NodeIndex left = no_node);
  NodeIndex not_expression();
  NodeIndex prefix();
  NodeIndex postfix();
  NodeIndex postfix_rest(NodeIndex left);
  NodeIndex primary();
  NodeIndex word_primary();
  NodeIndex aliased(NodeIndex alias, std::int32_t alias_name, TextPosition where);
  NodeIndex parenthesised();
  NodeIndex braces();
  NodeIndex code_block(TextPosition where);
  NodeIndex call(NodeIndex callee, TextPosition at);
  std::vector<NodeIndex> arguments();
  NodeIndex argument();
  NodeIndex iif(TextPosition at);
  bool assignable(NodeIndex index) const;
  void require_assignable(NodeIndex index, const Token& op);
  NodeIndex reference_to(NodeIndex variable, TextPosition at);

  struct Nested {
    Parser& parser;
    int& counter;
    Nested(Parser& p, int& c, int max, TextPosition at, const char* what) : parser(p), counter(c) {
      if (++counter > max) fail_at(at, std::string(what) + " nested too deeply");
    }
    ~Nested() { --counter; }
  };

  Lexer lexer_;
  Token look_[2];
  const SourceMap& map_;
  ParseOptions options_;
  ParsedFile file_;
  std::vector<std::uint16_t> depths_;         // each node's tree depth
  std::vector<TextPosition> text_positions_;  // each node's, for errors
  std::unordered_map<std::string, std::int32_t> name_ids_;
  std::unordered_map<std::string, std::size_t> file_ids_;  // index in files
  std::uint16_t last_file_index_ = 0;                      // the file last mapped to

  Routine start_;     // the statements before the first routine
  Routine building_;  // the routine being parsed after those
  Routine* current_ = &start_;
  bool in_start_ = true;
  bool start_used_ = false;  // the start procedure has statements or locals
  Scope file_scope_;
  Scope routine_scope_;
  std::unordered_map<std::int32_t, std::int32_t> routine_names_;  // name -> routine
  std::int32_t current_block_ = -1;                               // in current().blocks
  bool executable_seen_ = false;
  int loops_ = 0;  // loops around the statement being parsed
  int expression_nesting_ = 0;
  int statement_nesting_ = 0;
};

}  // namespace textvid::compiler
