// The rules and defines in force, and the rewriting of one line by them.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "match.hpp"
#include "preprocessor/preprocessor.hpp"
#include "rule.hpp"
#include "token.hpp"

namespace textvid::preprocessor {

struct Define {
  std::vector<Token> value;
  std::vector<std::string> parameters;
  bool function_like = false;  // NAME(a, b): only a call is replaced
  std::uint32_t site = 0;      // index into Preprocessed::rules
};

class Expander {
 public:
  explicit Expander(const Limits& limits) : limits_(limits) {}

  // The rules and defines of `other` in place of this one's (the
  // standard header's, read once).
  void copy_rules(const Expander& other) {
    rules_ = other.rules_;
    by_key_ = other.by_key_;
    keyless_ = other.keyless_;
    defines_ = other.defines_;
  }

  // Later rules are tried first, so a rule can override an earlier one.
  void add_rule(Rule rule);
  void define(const std::string& name, Define definition) {
    defines_[name] = std::move(definition);
  }
  void undefine(const std::string& name) { defines_.erase(name); }
  bool defined(const std::string& name) const { return defines_.contains(name); }
  std::size_t size() const { return rules_.size() + defines_.size(); }

  // Rewrites `tokens` until no define or rule applies; whether anything
  // did. Throws LocalError (at line, column) when a rule or the line
  // expands past its bounds. `sites` names the rules in messages.
  bool expand(std::vector<Token>& tokens, std::uint32_t line, std::uint32_t column,
              const std::vector<RuleSite>& sites);

 private:
  bool expand_defines(std::vector<Token>& tokens);
  bool expand_translates(std::vector<Token>& tokens);
  bool expand_commands(std::vector<Token>& tokens);
  bool try_rules(std::vector<Token>& tokens, std::size_t pos, std::size_t end, bool command);
  void replace(std::vector<Token>& tokens, std::size_t begin, std::size_t end, std::uint32_t site);
  void count(std::uint32_t site);

  const Limits& limits_;
  std::vector<Rule> rules_;
  std::unordered_map<std::string, std::vector<std::uint32_t>> by_key_;
  std::vector<std::uint32_t> keyless_;
  std::unordered_map<std::string, Define> defines_;

  // Per line: expansions per site and in all, and the line's size.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> counts_;
  std::uint32_t total_ = 0;
  std::size_t bytes_ = 0;
  std::uint32_t line_ = 0;
  std::uint32_t column_ = 0;
  const std::vector<RuleSite>* sites_ = nullptr;
  Bindings bindings_;
  std::vector<Token> scratch_;
};

}  // namespace textvid::preprocessor
