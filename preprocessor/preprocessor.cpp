// The driver: files, directives and conditionals; every statement line
// handed to the expander and written out with its source map.
#include "preprocessor/preprocessor.hpp"

#include <cctype>
#include <memory>

#include "expander.hpp"
#include "local_error.hpp"
#include "rule.hpp"
#include "source_lines.hpp"
#include "standard_headers.hpp"
#include "token.hpp"

namespace textvid::preprocessor {
namespace {

enum class Directive : std::uint8_t {
  include,
  define,
  undef,
  ifdef,
  ifndef,
  else_,
  endif,
  error,
  stdout_,
  command,
  xcommand,
  translate,
  xtranslate,
};

constexpr struct {
  std::string_view name;
  Directive directive;
} directives[] = {
    {"include", Directive::include},       {"define", Directive::define},
    {"undef", Directive::undef},           {"ifdef", Directive::ifdef},
    {"ifndef", Directive::ifndef},         {"else", Directive::else_},
    {"endif", Directive::endif},           {"error", Directive::error},
    {"stdout", Directive::stdout_},        {"command", Directive::command},
    {"xcommand", Directive::xcommand},     {"translate", Directive::translate},
    {"xtranslate", Directive::xtranslate},
};

struct Conditional {
  bool parent_active = true;
  bool condition = true;
  bool in_else = false;
  std::uint32_t line = 0;
  std::uint32_t column = 0;
  bool active() const { return parent_active && (condition != in_else); }
};

// One open file. bytes is declared before reader, which views it.
struct Frame {
  Frame(std::uint32_t file_index, std::string contents, std::string own_folder, bool built_in,
        const Limits& limits)
      : file(file_index),
        bytes(std::move(contents)),
        folder(std::move(own_folder)),
        embedded(built_in),
        reader(bytes, limits.physical_line_bytes, limits.logical_line_bytes) {}
  std::uint32_t file;
  std::string bytes;
  std::string folder;
  bool embedded;  // a standard header: has no folder of its own
  LineReader reader;
  std::vector<Conditional> conditionals;
  // Inside a TEXT block (a statement that came out as `text ...`): its
  // lines pass through as written up to ENDTEXT, for the compiler to print.
  bool in_text = false;
  std::uint32_t text_line = 0;
  std::uint32_t text_column = 0;
};

std::string folder_of(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string join(const std::string& folder, const std::string& name) {
  if (folder.empty() || (!name.empty() && name[0] == '/')) return name;
  return folder.back() == '/' ? folder + name : folder + '/' + name;
}

bool blank(std::string_view text) {
  return text.find_first_not_of(" \t\f\v") == std::string_view::npos;
}

// What reading the standard header leaves, the same for every file run
// with the options standard_state_applies() accepts: made once per
// process, then only read (so shared between threads).
struct StandardState {
  Limits limits;
  Expander expander{limits};
  Preprocessed out;  // files[0] stands for the root file
  std::uint32_t includes = 0;
};

// Whether std.ch comes out the same as the one state: no defines before
// it, no folders where another std.ch or set.ch could be, the default
// limits.
bool standard_state_applies(const Options& options) {
  return options.include_standard_header && options.defines.empty() &&
         options.include_folders.empty() && options.limits == Limits{};
}

const StandardState& standard_state();

class Run {
 public:
  explicit Run(const Options& options)
      : options_(options), limits_(options.limits), expander_(limits_) {}

  Preprocessed run(const std::string& name, std::string_view bytes) {
    if (standard_state_applies(options_)) {
      const StandardState& standard = standard_state();
      expander_.copy_rules(standard.expander);
      out_ = standard.out;
      out_.files[0].path = name;
      includes_ = standard.includes;
      frames_.push_back(
          std::make_unique<Frame>(0, std::string(bytes), folder_of(name), false, limits_));
      return run_frames();
    }
    return run_uncached(name, bytes);
  }

  // Reads std.ch (when the options ask for it) itself.
  Preprocessed run_uncached(const std::string& name, std::string_view bytes) {
    for (const auto& [define_name, value] : options_.defines) predefine(define_name, value);
    out_.files.push_back({name});
    frames_.push_back(
        std::make_unique<Frame>(0, std::string(bytes), folder_of(name), false, limits_));
    if (options_.include_standard_header) {
      try {
        open_include("std.ch", true, *frames_.back(), 0, 0, false);
      } catch (const LocalError& error) {
        fail(0, error);
      }
    }
    return run_frames();
  }

  // After an empty root file and std.ch: what std.ch left, for every run.
  void keep_standard_state(StandardState& state, Preprocessed out) const {
    state.expander.copy_rules(expander_);
    state.out = std::move(out);
    state.includes = includes_;
  }

 private:
  Preprocessed run_frames() {
    LogicalLine line;
    while (!frames_.empty()) {
      Frame& frame = *frames_.back();
      try {
        if (frame.in_text) {
          text_block_line(frame, line);
          continue;
        }
        if (!frame.reader.next(line)) {
          if (!frame.conditionals.empty()) {
            const Conditional& open = frame.conditionals.back();
            throw LocalError{open.line, open.column, "unclosed #ifdef started here"};
          }
          frames_.pop_back();
          continue;
        }
        handle(frame, line);
      } catch (const LocalError& error) {
        fail(frame.file, error);
      }
    }
    return std::move(out_);
  }

  [[noreturn]] void fail(std::uint32_t file, const LocalError& error) const {
    std::vector<IncludeSite> chain;
    for (std::uint32_t at = file; out_.files[at].included_from != SourceFile::no_file;) {
      const SourceFile& inner = out_.files[at];
      chain.push_back(
          {out_.files[inner.included_from].path, inner.included_line, inner.included_column});
      at = inner.included_from;
    }
    throw PreprocessError(out_.files[file].path, error.line, error.column, error.message,
                          std::move(chain));
  }

  std::uint32_t add_site(std::string name, std::uint32_t file, std::uint32_t line) {
    if (expander_.size() >= limits_.rules)
      throw LocalError{line, 1,
                       "more than " + std::to_string(limits_.rules) + " rules and defines"};
    out_.rules.push_back({std::move(name), file, line});
    return static_cast<std::uint32_t>(out_.rules.size() - 1);
  }

  void predefine(const std::string& name, const std::string& value) {
    Define definition;
    tokenize(value, {}, SourceFile::no_file, TokenMode::source, definition.value);
    try {
      definition.site = add_site(name, SourceFile::no_file, 0);
    } catch (const LocalError& error) {
      throw PreprocessError("<command line>", 0, 0, error.message, {});
    }
    expander_.define(name, std::move(definition));
  }

  void handle(Frame& frame, const LogicalLine& line) {
    const bool active = frame.conditionals.empty() || frame.conditionals.back().active();
    if (line.directive) {
      directive(frame, line, active);
      return;
    }
    if (!active || blank(line.text)) return;
    tokens_.clear();
    tokenize(line.text, line.pieces, frame.file, TokenMode::source, tokens_);
    if (tokens_.empty()) return;
    const Origin start = tokens_.front().origin;  // a rule may leave no tokens
    const bool changed = expander_.expand(tokens_, start.line, start.column, out_.rules);
    if (changed && opens_text_block(tokens_)) {
      frame.in_text = true;
      frame.text_line = start.line;
      frame.text_column = start.column;
    }
    std::vector<Span> spans;
    if (!changed) {
      for (const Piece& piece : line.pieces)
        spans.push_back({piece.offset + 1, frame.file, piece.line, piece.column, Span::no_rule});
      emit(line.text, std::move(spans), start);
      return;
    }
    text_.clear();
    for (const Token& token : tokens_) {
      if (!text_.empty() && token.space_before) text_.push_back(' ');
      const auto column = static_cast<std::uint32_t>(text_.size() + 1);
      const Origin& from = token.origin;
      const bool continues =
          !spans.empty() && spans.back().file == from.file && spans.back().line == from.line &&
          spans.back().rule == from.rule && from.column >= spans.back().column &&
          (from.column - spans.back().column == column - spans.back().output_column ||
           // a rule's own text all maps to where it was used
           (from.rule != Span::no_rule && from.column == spans.back().column));
      if (!continues) spans.push_back({column, from.file, from.line, from.column, from.rule});
      text_ += token.text;
    }
    emit(text_, std::move(spans), start);
  }

  // The rules wrote a statement starting with the word TEXT: the lines up to
  // ENDTEXT are the block's own.
  static bool opens_text_block(const std::vector<Token>& tokens) {
    if (tokens.empty()) return false;
    const std::string& word = tokens.front().text;
    if (word.size() != 4) return false;
    for (std::size_t i = 0; i < 4; ++i)
      if ((word[i] & ~0x20) != "TEXT"[i]) return false;
    return true;
  }

  static bool closes_text_block(std::string_view line) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) return false;
    line.remove_prefix(start);
    constexpr std::string_view word = "ENDTEXT";
    if (line.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
      if ((line[i] & ~0x20) != word[i]) return false;
    const char after = line.size() > word.size() ? line[word.size()] : ' ';
    return after == ' ' || after == '\t';
  }

  void text_block_line(Frame& frame, LogicalLine& line) {
    if (!frame.reader.next_raw(line))
      throw LocalError{frame.text_line, frame.text_column, "TEXT without ENDTEXT"};
    if (closes_text_block(line.text)) frame.in_text = false;
    const Origin at{frame.file, line.pieces.front().line, 1, Span::no_rule};
    emit_line(line.text, {{1, frame.file, at.line, 1, Span::no_rule}}, at);
  }

  void emit(const std::string& text, std::vector<Span> spans, const Origin& at) {
    if (blank(text)) return;
    emit_line(text, std::move(spans), at);
  }

  // A line of output as it is, even a blank one (a TEXT block's).
  void emit_line(const std::string& text, std::vector<Span> spans, const Origin& at) {
    if (out_.text.size() + text.size() + 1 > limits_.output_bytes)
      throw LocalError{at.line, at.column,
                       "output grows past " + std::to_string(limits_.output_bytes) + " bytes"};
    out_.text += text;
    out_.text.push_back('\n');
    out_.lines.push_back(std::move(spans));
  }

  void directive(Frame& frame, const LogicalLine& line, bool active) {
    const std::string& text = line.text;
    std::size_t at = text.find('#') + 1;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    std::size_t word_end = at;
    while (word_end < text.size() && std::isalpha(static_cast<unsigned char>(text[word_end])))
      ++word_end;
    const std::string_view word(text.data() + at, word_end - at);
    std::uint32_t line_number = line.pieces.front().line;
    std::uint32_t column = line.pieces.front().column + static_cast<std::uint32_t>(text.find('#'));
    const Directive* found = nullptr;
    for (const auto& entry : directives)
      if (keyword_matches(word, entry.name, true)) found = &entry.directive;
    if (!found) {
      if (!active) return;
      throw LocalError{line_number, column,
                       word.empty() ? std::string("'#' without a directive")
                                    : "unknown directive #" + std::string(word)};
    }
    std::string_view rest(text.data() + word_end, text.size() - word_end);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    switch (*found) {
      case Directive::ifdef:
      case Directive::ifndef: {
        if (frame.conditionals.size() >= limits_.conditional_depth)
          throw LocalError{
              line_number, column,
              "#ifdef nested more than " + std::to_string(limits_.conditional_depth) + " deep"};
        const std::string name = name_in(rest, line_number, column, word);
        Conditional conditional;
        conditional.parent_active = active;
        conditional.condition = expander_.defined(name) == (*found == Directive::ifdef);
        conditional.line = line_number;
        conditional.column = column;
        frame.conditionals.push_back(conditional);
        return;
      }
      case Directive::else_:
        if (frame.conditionals.empty())
          throw LocalError{line_number, column, "#else without #ifdef"};
        if (frame.conditionals.back().in_else)
          throw LocalError{line_number, column, "second #else for one #ifdef"};
        frame.conditionals.back().in_else = true;
        return;
      case Directive::endif:
        if (frame.conditionals.empty())
          throw LocalError{line_number, column, "#endif without #ifdef"};
        frame.conditionals.pop_back();
        return;
      default: break;
    }
    if (!active) return;
    switch (*found) {
      case Directive::include: include(frame, rest, line_number, column); return;
      case Directive::define: define(frame, line, line_number); return;
      case Directive::undef: expander_.undefine(name_in(rest, line_number, column, word)); return;
      case Directive::error: throw LocalError{line_number, column, "#error: " + std::string(rest)};
      case Directive::stdout_:
        if (options_.stdout_sink) options_.stdout_sink(rest);
        return;
      case Directive::command:
      case Directive::xcommand:
      case Directive::translate:
      case Directive::xtranslate: {
        const bool command = *found == Directive::command || *found == Directive::xcommand;
        const bool abbreviate = *found == Directive::command || *found == Directive::translate;
        tokens_.clear();
        tokenize(text, line.pieces, frame.file, TokenMode::rule, tokens_);
        tokens_.erase(tokens_.begin(), tokens_.begin() + 2);  // '#' and the directive
        try {
          Rule rule = parse_rule(tokens_, command, abbreviate, limits_.optional_depth);
          rule.site = add_site(rule.name, frame.file, line_number);
          expander_.add_rule(std::move(rule));
        } catch (LocalError& error) {
          if (error.line == 0) {
            error.line = line_number;
            error.column = column;
          }
          throw;
        }
        return;
      }
      default: return;
    }
  }

  static std::string name_in(std::string_view rest, std::uint32_t line, std::uint32_t column,
                             std::string_view directive) {
    std::size_t end = 0;
    while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t') ++end;
    if (end == 0) throw LocalError{line, column, "#" + std::string(directive) + " needs a name"};
    return std::string(rest.substr(0, end));
  }

  void define(Frame& frame, const LogicalLine& line, std::uint32_t line_number) {
    tokens_.clear();
    tokenize(line.text, line.pieces, frame.file, TokenMode::source, tokens_);
    const Token& hash = tokens_.front();
    if (tokens_.size() < 3 || tokens_[2].kind != TokenKind::word)
      throw LocalError{hash.origin.line, hash.origin.column, "#define needs a name"};
    const std::string name = tokens_[2].text;
    Define definition;
    std::size_t value = 3;
    if (value < tokens_.size() && is_punct(tokens_[value], "(") && !tokens_[value].space_before) {
      definition.function_like = true;
      ++value;
      bool expect_name = true;
      for (;; ++value) {
        if (value >= tokens_.size())
          throw LocalError{hash.origin.line, hash.origin.column,
                           "#define " + name + ": unclosed parameter list"};
        const Token& token = tokens_[value];
        if (is_punct(token, ")") && (!expect_name || definition.parameters.empty())) break;
        if (expect_name && token.kind == TokenKind::word) {
          definition.parameters.push_back(token.text);
        } else if (expect_name || !is_punct(token, ",")) {
          throw LocalError{token.origin.line, token.origin.column,
                           "#define " + name + ": malformed parameter list"};
        }
        expect_name = !expect_name;
      }
      ++value;
    }
    definition.value.assign(tokens_.begin() + static_cast<std::ptrdiff_t>(value), tokens_.end());
    definition.site = add_site(name, frame.file, line_number);
    expander_.define(name, std::move(definition));
  }

  void include(Frame& frame, std::string_view rest, std::uint32_t line, std::uint32_t column) {
    const char open = rest.empty() ? '\0' : rest.front();
    const char close = open == '<' ? '>' : open;
    const std::size_t end = rest.size() > 1 ? rest.find(close, 1) : std::string_view::npos;
    if ((open != '"' && open != '\'' && open != '<') || end == std::string_view::npos || end == 1)
      throw LocalError{line, column, "#include needs a file name in quotes"};
    std::string name(rest.substr(1, end - 1));
    open_include(name, open == '<', frame, line, column, true);
  }

  // Finds `name` beside the including file (not for <name>), in the
  // include folders, then among the standard headers; opens it.
  void open_include(std::string name, bool angle, Frame& from, std::uint32_t line,
                    std::uint32_t column, bool counted) {
    if (frames_.size() >= limits_.include_depth)
      throw LocalError{
          line, column,
          "#include nested more than " + std::to_string(limits_.include_depth) + " deep"};
    if (counted && ++includes_ > limits_.includes)
      throw LocalError{line, column,
                       "more than " + std::to_string(limits_.includes) + " #include files"};
    for (char& c : name)
      if (c == '\\') c = '/';
    std::vector<std::string> folders;
    if (!angle && !from.embedded) folders.push_back(from.folder);
    if (name.front() == '/') folders.assign(1, "");
    else
      folders.insert(folders.end(), options_.include_folders.begin(),
                     options_.include_folders.end());
    std::string looked;
    for (const std::string& folder : folders) {
      const std::string path = join(folder, name);
      looked += (looked.empty() ? "" : ", ") + (folder.empty() ? std::string(".") : folder);
      if (!options_.reader) continue;
      ReadResult read = options_.reader->read(path);
      if (read.status == ReadResult::Status::not_found) continue;
      if (read.status != ReadResult::Status::ok)
        throw LocalError{
            line, column,
            "#include file \"" + path + "\" " +
                (read.status == ReadResult::Status::too_large ? "is too large" : "cannot be read")};
      push_file(path, std::move(read.bytes), false, from, line, column, counted);
      return;
    }
    if (name.front() != '/')
      for (const StandardHeader& header : standard_headers())
        if (same_word(header.name, name)) {
          push_file(std::string(header.name), std::string(header.text), true, from, line, column,
                    counted);
          return;
        }
    looked += (looked.empty() ? "" : ", ") + std::string("standard headers");
    throw LocalError{line, column,
                     "#include file \"" + name + "\" not found (looked in: " + looked + ")"};
  }

  void push_file(std::string path, std::string bytes, bool embedded, const Frame& from,
                 std::uint32_t line, std::uint32_t column, bool counted) {
    SourceFile file{path};
    if (counted) {
      file.included_from = from.file;
      file.included_line = line;
      file.included_column = column;
    }
    out_.files.push_back(std::move(file));
    frames_.push_back(std::make_unique<Frame>(static_cast<std::uint32_t>(out_.files.size() - 1),
                                              std::move(bytes), folder_of(path), embedded,
                                              limits_));
  }

  const Options& options_;
  const Limits& limits_;
  Expander expander_;
  Preprocessed out_;
  std::vector<std::unique_ptr<Frame>> frames_;
  std::uint32_t includes_ = 0;
  std::vector<Token> tokens_;
  std::string text_;
};

const StandardState& standard_state() {
  static const std::unique_ptr<const StandardState> state = [] {
    auto made = std::make_unique<StandardState>();
    Options options;
    Run run(options);
    Preprocessed out = run.run_uncached("", "");
    run.keep_standard_state(*made, std::move(out));
    return made;
  }();
  return *state;
}

}  // namespace

Preprocessed preprocess(const std::string& name, std::string_view bytes, const Options& options) {
  Run run(options);
  return run.run(name, bytes);
}

}  // namespace textvid::preprocessor
