#include "source_lines.hpp"

#include "local_error.hpp"

namespace textvid::preprocessor {
namespace {

constexpr char ctrl_z = '\x1A';

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

bool is_word_char(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         byte >= 0x80;
}

// Right after such a character an operand is complete, so '[' opens a
// subscript rather than a bracket string.
bool ends_operand(char c) {
  return is_word_char(c) || c == ')' || c == ']' || c == '}' || c == '.';
}

bool starts_with_word(std::string_view text, std::string_view upper_word) {
  if (text.size() < upper_word.size()) return false;
  for (std::size_t i = 0; i < upper_word.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper_word[i]) return false;
  }
  return text.size() == upper_word.size() || !is_word_char(text[upper_word.size()]);
}

void trim_right(std::string& text) {
  while (!text.empty() && is_blank(text.back())) text.pop_back();
}

// Keeps the invariant: offsets strictly rising, all inside the text, the
// first at 0. Trimming and a dropped ';' can leave a piece with no text.
void settle(LogicalLine& line, std::uint32_t line_number) {
  auto& pieces = line.pieces;
  std::size_t kept = 0;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    if (kept > 0 && pieces[k].offset >= line.text.size()) break;
    if (kept > 0 && pieces[kept - 1].offset == pieces[k].offset) --kept;
    pieces[kept++] = pieces[k];
  }
  pieces.resize(kept);
  if (pieces.empty()) pieces.push_back({0, line_number, 1});
  pieces.front().offset = 0;
}

}  // namespace

LineReader::LineReader(std::string_view bytes, std::size_t physical_line_bytes,
                       std::size_t logical_line_bytes)
    : bytes_(bytes.substr(0, bytes.find(ctrl_z))),
      physical_line_bytes_(physical_line_bytes),
      logical_line_bytes_(logical_line_bytes) {}

bool LineReader::next_physical(std::string_view& text) {
  if (position_ >= bytes_.size()) return false;
  std::size_t end = bytes_.find('\n', position_);
  if (end == std::string_view::npos) end = bytes_.size();
  text = bytes_.substr(position_, end - position_);
  position_ = end + 1;
  ++line_number_;
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  if (text.size() > physical_line_bytes_)
    throw LocalError{line_number_, 1,
                     "line is longer than " + std::to_string(physical_line_bytes_) + " bytes"};
  return true;
}

bool LineReader::next(LogicalLine& line) {
  line.text.clear();
  line.pieces.clear();
  line.directive = false;
  bool first = true;
  std::string_view physical;
  while (next_physical(physical)) {
    const std::size_t before = line.text.size();
    append(line, physical, first);
    first = false;
    if (line.text.size() > logical_line_bytes_)
      throw LocalError{
          line_number_, 1,
          "statement is longer than " + std::to_string(logical_line_bytes_) + " bytes"};
    // A ';' ending the text (comments already dropped) continues it.
    if (line.text.size() > before && line.text.back() == ';') {
      line.text.pop_back();
      trim_right(line.text);
      continue;
    }
    settle(line, line_number_);
    return true;
  }
  if (in_block_comment_)
    throw LocalError{block_comment_line_, block_comment_column_,
                     "unclosed /* comment started here"};
  if (first) return false;
  settle(line, line_number_);
  return true;
}

bool LineReader::next_raw(LogicalLine& line) {
  line.text.clear();
  line.pieces.clear();
  line.directive = false;
  std::string_view physical;
  if (!next_physical(physical)) return false;
  line.text.assign(physical);
  line.pieces.push_back({0, line_number_, 1});
  return true;
}

// Appends one physical line's text without its comments. A comment line
// (first non-blank '*', or the word NOTE) adds nothing.
void LineReader::append(LogicalLine& line, std::string_view physical, bool first) {
  std::size_t i = 0;
  if (!in_block_comment_) {
    while (i < physical.size() && is_blank(physical[i])) ++i;
    if (first) {
      const std::string_view rest = physical.substr(i);
      if (!rest.empty() && rest[0] == '*') return;
      if (starts_with_word(rest, "NOTE")) return;
      line.directive = !rest.empty() && rest[0] == '#';
    }
  }
  bool piece_open = false;
  // Whether the last character written completed an operand.
  bool after_operand = !line.text.empty() && ends_operand(line.text.back());
  const auto open_piece = [&](std::size_t at) {
    if (piece_open) return;
    if (!line.text.empty() && !is_blank(line.text.back())) line.text.push_back(' ');
    line.pieces.push_back({static_cast<std::uint32_t>(line.text.size()), line_number_,
                           static_cast<std::uint32_t>(at + 1)});
    piece_open = true;
  };
  const auto copy = [&](std::size_t from, std::size_t to) {
    open_piece(from);
    line.text.append(physical.substr(from, to - from));
  };
  // A statement's own indentation stays, so an untouched line keeps its
  // columns; a continuation line's is dropped for the one joining blank.
  if (first && !in_block_comment_ && i > 0) copy(0, i);
  while (i < physical.size()) {
    if (in_block_comment_) {
      const std::size_t close = physical.find("*/", i);
      if (close == std::string_view::npos) break;
      in_block_comment_ = false;
      i = close + 2;
      piece_open = false;
      continue;
    }
    const char c = physical[i];
    const char next = i + 1 < physical.size() ? physical[i + 1] : '\0';
    if (c == '"' || c == '\'' || (c == '[' && !after_operand && !line.directive)) {
      const char close_char = c == '[' ? ']' : c;
      std::size_t close = physical.find(close_char, i + 1);
      close = close == std::string_view::npos ? physical.size() : close + 1;
      copy(i, close);
      i = close;
      after_operand = true;
      continue;
    }
    if ((c == '/' && next == '/') || (c == '&' && next == '&')) break;
    if (c == '/' && next == '*') {
      in_block_comment_ = true;
      block_comment_line_ = line_number_;
      block_comment_column_ = static_cast<std::uint32_t>(i + 1);
      i += 2;
      piece_open = false;
      continue;
    }
    // `/* ... */#include`: a directive's '#' may follow a block comment
    // that nothing but blanks precede on its line, as the original
    // compiler reads it.
    if (c == '#' && first && !line.directive &&
        line.text.find_first_not_of(" \t\f\v") == std::string::npos) {
      line.directive = true;
    }
    // '[' right after an operand is a subscript; after a blank (WITH [x])
    // it opens a string.
    after_operand = !is_blank(c) && ends_operand(c);
    // Blanks are copied only between text, never at a piece's start.
    if (!piece_open && is_blank(c)) {
      ++i;
      continue;
    }
    copy(i, i + 1);
    ++i;
  }
  trim_right(line.text);
}

}  // namespace textvid::preprocessor
