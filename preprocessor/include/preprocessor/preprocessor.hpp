// The Clipper 5 preprocessor: source text in, one logical line per
// statement line out, with a map from every output column back to the
// user's file, line and column and the rule that wrote it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace textvid::preprocessor {

// What reading one file by its path gave. `bytes` is meaningful only for ok.
struct ReadResult {
  enum class Status : std::uint8_t { ok, not_found, not_readable, too_large };
  Status status = Status::not_found;
  std::string bytes;
};

// Reads the root's includes; the preprocessor never touches the file
// system itself, so tests hand it files from memory.
class IncludeReader {
 public:
  virtual ~IncludeReader() = default;
  virtual ReadResult read(const std::string& path) = 0;
};

// Every input-driven size the preprocessor bounds; each, when passed, is an
// error at the position that passed it.
struct Limits {
  std::uint32_t include_depth = 64;       // files open at once, root included
  std::uint32_t includes = 4096;          // #include lines followed in one run
  std::uint32_t conditional_depth = 256;  // #ifdef inside #ifdef
  std::uint32_t rule_expansions = 256;    // one rule or define on one line
  std::uint32_t line_expansions = 1024;   // all rules and defines on one line
  std::uint32_t rules = 65536;            // #command, #translate and #define
  std::uint32_t optional_depth = 16;      // [ inside [ in a match pattern
  std::uint64_t match_steps = 1 << 20;    // work of all rule matching on one line
  std::size_t physical_line_bytes = 64 * 1024;
  std::size_t logical_line_bytes = 256 * 1024;  // continuation lines joined
  std::size_t output_line_bytes = 1024 * 1024;
  std::size_t output_bytes = 64 * 1024 * 1024;

  friend bool operator==(const Limits&, const Limits&) = default;
};

struct Options {
  // `-I DIR` folders, then the INCLUDE environment variable's; searched in
  // this order after the including file's own folder.
  std::vector<std::string> include_folders;
  // `-D NAME[=VALUE]`, applied before any file is read; case sensitive.
  std::vector<std::pair<std::string, std::string>> defines;
  // Read std.ch before the root file, as the original compiler does.
  bool include_standard_header = true;
  // Reads every included file; the root's bytes come with the call. May be
  // null when nothing is included (standard headers need no reader).
  IncludeReader* reader = nullptr;
  // Receives each #stdout line's text; #stdout is dropped without it.
  std::function<void(std::string_view)> stdout_sink;
  Limits limits;
};

// A file the run read, and the #include line that brought it in
// (included_from is no_file for the root and for std.ch).
struct SourceFile {
  static constexpr std::uint32_t no_file = 0xFFFFFFFF;
  std::string path;
  std::uint32_t included_from = no_file;
  std::uint32_t included_line = 0;
  std::uint32_t included_column = 0;
};

// Where a #command, #translate or #define was written.
struct RuleSite {
  std::string name;  // its first keyword, or the defined name
  std::uint32_t file = 0;
  std::uint32_t line = 0;
};

// From output_column on (1-based) the output line's text came from file,
// line, column (all 1-based, advancing together); rule is an index into
// Preprocessed::rules, or no_rule for the user's own text.
struct Span {
  static constexpr std::uint32_t no_rule = 0xFFFFFFFF;
  std::uint32_t output_column = 1;
  std::uint32_t file = 0;
  std::uint32_t line = 0;
  std::uint32_t column = 0;
  std::uint32_t rule = no_rule;
};

// Where an output position came from.
struct Location {
  std::uint32_t file = 0;
  std::uint32_t line = 0;
  std::uint32_t column = 0;
  const RuleSite* rule = nullptr;  // points into the Preprocessed it came from
};

struct Preprocessed {
  std::string text;  // one logical line per '\n', each line ending in '\n'
  std::vector<SourceFile> files;
  std::vector<RuleSite> rules;
  // Per output line (index 0 is line 1), its spans sorted by output_column;
  // never empty.
  std::vector<std::vector<Span>> lines;

  // The origin of (output_line, output_column), both 1-based; a column
  // past a span's text still maps to that span's line.
  Location locate(std::uint32_t output_line, std::uint32_t output_column) const;
  // "a.prg:3:5", and the rule when a rule wrote it: "a.prg:3:5 (rule FOO at
  // b.ch:10)".
  std::string describe(const Location& where) const;
};

// Where an #include line stood, innermost first in PreprocessError::chain.
struct IncludeSite {
  std::string file;
  std::uint32_t line = 0;
  std::uint32_t column = 0;
};

class PreprocessError : public std::runtime_error {
 public:
  PreprocessError(std::string file, std::uint32_t line, std::uint32_t column, std::string message,
                  std::vector<IncludeSite> chain);
  const std::string& file() const { return file_; }
  std::uint32_t line() const { return line_; }
  std::uint32_t column() const { return column_; }
  const std::string& message() const { return message_; }
  const std::vector<IncludeSite>& chain() const { return chain_; }

 private:
  std::string file_;
  std::uint32_t line_;
  std::uint32_t column_;
  std::string message_;
  std::vector<IncludeSite> chain_;
};

// Preprocesses the root file `name` with contents `bytes`. Throws
// PreprocessError for every fault in the input.
Preprocessed preprocess(const std::string& name, std::string_view bytes, const Options& options);

// The text `textvid pp FILE` prints: the preprocessed lines.
std::string render(const Preprocessed& result);

}  // namespace textvid::preprocessor
