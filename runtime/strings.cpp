// The string functions, STR, STRZERO, VAL, TRANSFORM and the memo line
// functions: argument checks here, the semantics in values/.
#include <string>

#include "arguments.hpp"
#include "runtime/functions.hpp"
#include "values/compare.hpp"
#include "values/date.hpp"
#include "values/memo.hpp"
#include "values/strings.hpp"
#include "values/transform.hpp"

namespace textvid::runtime {

namespace {

using vm::Args;
using vm::Item;
using vm::Run;

bool is_string(const Args& args, std::uint32_t index) { return args[index].is_string(); }
bool is_number(const Args& args, std::uint32_t index) { return args[index].is_number(); }
std::string_view text(const Args& args, std::uint32_t index) {
  return args[index].is_string() ? args[index].text() : std::string_view{};
}

void set_text(Run& run, Args& args, std::string_view value) {
  args.set_result(text_item(run, value));
}

// SUBSTR(c, nStart [, nCount])
void substr(Run& run, Args& args) {
  if (!is_string(args, 0) || !is_number(args, 1) || !nil_or_number(args, 2)) {
    return argument_error(run, args, "SUBSTR");
  }
  set_text(run, args, values::substr(text(args, 0), whole(args[1]), whole_or_none(args[2])));
}

void left(Run& run, Args& args) {
  if (!is_string(args, 0) || !is_number(args, 1)) return argument_error(run, args, "LEFT");
  set_text(run, args, values::left(text(args, 0), whole(args[1])));
}

void right(Run& run, Args& args) {
  if (!is_string(args, 0) || !is_number(args, 1)) return argument_error(run, args, "RIGHT");
  set_text(run, args, values::right(text(args, 0), whole(args[1])));
}

void at(Run& run, Args& args) {
  if (!is_string(args, 0) || !is_string(args, 1)) return argument_error(run, args, "AT");
  charge_bytes(run, text(args, 1).size());
  args.set_result(count_item(values::at(text(args, 0), text(args, 1))));
}

void rat(Run& run, Args& args) {
  if (!is_string(args, 0) || !is_string(args, 1)) return argument_error(run, args, "RAT");
  charge_bytes(run, text(args, 1).size());
  args.set_result(count_item(values::rat(text(args, 0), text(args, 1))));
}

// One function of one string argument giving a string.
template <auto Fn>
void string_to_string(Run& run, Args& args, std::string_view name) {
  if (!is_string(args, 0)) return argument_error(run, args, name);
  guarded(run, args, name, [&] { set_text(run, args, Fn(text(args, 0))); });
}

void ltrim(Run& run, Args& args) { string_to_string<values::ltrim>(run, args, "LTRIM"); }
void rtrim(Run& run, Args& args) { string_to_string<values::rtrim>(run, args, "RTRIM"); }
void trim(Run& run, Args& args) { string_to_string<values::rtrim>(run, args, "TRIM"); }
void alltrim(Run& run, Args& args) { string_to_string<values::alltrim>(run, args, "ALLTRIM"); }
void upper(Run& run, Args& args) { string_to_string<values::upper>(run, args, "UPPER"); }
void lower(Run& run, Args& args) { string_to_string<values::lower>(run, args, "LOWER"); }
void hardcr(Run& run, Args& args) { string_to_string<values::hardcr>(run, args, "HARDCR"); }
void soundex(Run& run, Args& args) { string_to_string<values::soundex>(run, args, "SOUNDEX"); }

void space(Run& run, Args& args) {
  if (!is_number(args, 0)) return argument_error(run, args, "SPACE");
  guarded(run, args, "SPACE", [&] { set_text(run, args, values::space(whole(args[0]))); });
}

void replicate(Run& run, Args& args) {
  if (!is_string(args, 0) || !is_number(args, 1)) return argument_error(run, args, "REPLICATE");
  guarded(run, args, "REPLICATE",
          [&] { set_text(run, args, values::replicate(text(args, 0), whole(args[1]))); });
}

// PADL, PADR, PADC(x, nLength [, cFill]): x a string, or a number or date
// as `?` shows it; any other x or length gives "".
template <auto Fn>
void pad(Run& run, Args& args, std::string_view name) {
  const Item& value = args[0];
  if (!is_number(args, 1) || !nil_or_string(args, 2)) return set_text(run, args, "");
  const std::string_view fill = is_string(args, 2) ? text(args, 2) : " ";
  std::string shown;
  if (value.is_string()) {
    shown = value.text();
  } else if (value.is_number()) {
    shown = values::display_number(number_of(value), settings_of(run));
  } else if (value.is_date()) {
    shown = values::dtoc(value.day(), settings_of(run));
  } else {
    return set_text(run, args, "");
  }
  guarded(run, args, name, [&] { set_text(run, args, Fn(shown, whole(args[1]), fill)); });
}

void padl(Run& run, Args& args) { pad<values::padl>(run, args, "PADL"); }
void padr(Run& run, Args& args) { pad<values::padr>(run, args, "PADR"); }
void padc(Run& run, Args& args) { pad<values::padc>(run, args, "PADC"); }

// STUFF(c, nStart, nDelete, cInsert); other types give "".
void stuff(Run& run, Args& args) {
  if (!is_string(args, 0) || !is_number(args, 1) || !is_number(args, 2) || !is_string(args, 3)) {
    return set_text(run, args, "");
  }
  guarded(run, args, "STUFF", [&] {
    set_text(run, args,
             values::stuff(text(args, 0), whole(args[1]), whole(args[2]), text(args, 3)));
  });
}

// STRTRAN(c, cSearch [, cReplace [, nStart [, nCount]]])
void strtran(Run& run, Args& args) {
  if (!is_string(args, 0) || !is_string(args, 1) || !nil_or_string(args, 2) ||
      !nil_or_number(args, 3) || !nil_or_number(args, 4)) {
    return argument_error(run, args, "STRTRAN");
  }
  const std::int64_t first = is_number(args, 3) ? whole(args[3]) : 1;
  charge_bytes(run, text(args, 0).size());
  guarded(run, args, "STRTRAN", [&] {
    set_text(run, args,
             values::strtran(text(args, 0), text(args, 1), text(args, 2), first,
                             whole_or_none(args[4])));
  });
}

void chr(Run& run, Args& args) {
  if (!is_number(args, 0)) return argument_error(run, args, "CHR");
  set_text(run, args, values::chr(whole(args[0])));
}

void asc(Run& run, Args& args) {
  if (!is_string(args, 0)) return argument_error(run, args, "ASC");
  args.set_result(count_item(values::asc(text(args, 0))));
}

// ISALPHA, ISDIGIT, ISUPPER, ISLOWER: .F. for anything but a string.
template <auto Fn>
void is_class(Run&, Args& args) {
  args.set_result(Item::logical(is_string(args, 0) && Fn(text(args, 0))));
}

// DESCEND(x): strings, numbers, dates and logicals; NIL for the rest.
void descend(Run& run, Args& args) {
  const Item& value = args[0];
  if (value.is_string()) return set_text(run, args, values::descend(value.text()));
  if (value.is_number()) return args.set_result(number_item(values::descend(number_of(value))));
  if (value.is_date()) {
    return args.set_result(number_item(values::number_of(values::descend(value.day()))));
  }
  if (value.is_logical()) return args.set_result(Item::logical(values::descend(value.logical())));
  args.set_result(Item());
}

// MEMOLINE, MLCOUNT, MLPOS(c, [nWidth], [nLine | nTab]...): the layout
// from the arguments after the text, each NIL for its default.
values::MemoLayout layout_of(const Args& args, std::uint32_t width, std::uint32_t tab,
                             std::uint32_t wrap) {
  values::MemoLayout layout;
  if (is_number(args, width)) layout.width = whole(args[width]);
  if (is_number(args, tab)) layout.tab_size = whole(args[tab]);
  if (args[wrap].is_logical()) layout.word_wrap = args[wrap].logical();
  return layout;
}

// MEMOLINE(c, [nWidth], [nLine], [nTab], [lWrap]); "" for a non-string.
void memoline(Run& run, Args& args) {
  if (!is_string(args, 0)) return set_text(run, args, "");
  const std::int64_t line = is_number(args, 2) ? whole(args[2]) : 1;
  set_text(run, args, values::memoline(text(args, 0), line, layout_of(args, 1, 3, 4)));
}

// MLCOUNT(c, [nWidth], [nTab], [lWrap]); 0 for a non-string.
void mlcount(Run&, Args& args) {
  if (!is_string(args, 0)) return args.set_result(count_item(0));
  args.set_result(count_item(values::mlcount(text(args, 0), layout_of(args, 1, 2, 3))));
}

// MLPOS(c, nWidth, nLine, [nTab], [lWrap]); 0 for a non-string.
void mlpos(Run&, Args& args) {
  if (!is_string(args, 0)) return args.set_result(count_item(0));
  const std::int64_t line = is_number(args, 2) ? whole(args[2]) : 1;
  args.set_result(count_item(values::mlpos(text(args, 0), line, layout_of(args, 1, 3, 4))));
}

// MEMOTRAN(c, [cHard], [cSoft]); "" for a non-string.
void memotran(Run& run, Args& args) {
  if (!is_string(args, 0)) return set_text(run, args, "");
  const std::string_view hard = is_string(args, 1) ? text(args, 1) : ";";
  const std::string_view soft = is_string(args, 2) ? text(args, 2) : " ";
  set_text(run, args, values::memotran(text(args, 0), hard, soft));
}

// STR and STRZERO(n, [nLength], [nDecimals])
template <auto Fn>
void number_text(Run& run, Args& args, std::string_view name) {
  if (!is_number(args, 0) || !nil_or_number(args, 1) || !nil_or_number(args, 2)) {
    return argument_error(run, args, name);
  }
  auto optional = [&](std::uint32_t i) {
    return is_number(args, i) ? std::optional<double>(args[i].number()) : std::nullopt;
  };
  guarded(run, args, name,
          [&] { set_text(run, args, Fn(number_of(args[0]), optional(1), optional(2))); });
}

void str(Run& run, Args& args) { number_text<values::str>(run, args, "STR"); }
void strzero(Run& run, Args& args) { number_text<values::strzero>(run, args, "STRZERO"); }

// VAL(c): the number with the width and decimals it was written with.
void val(Run& run, Args& args) {
  if (!is_string(args, 0)) return argument_error(run, args, "VAL");
  guarded(run, args, "VAL",
          [&] { args.set_result(number_item(values::val(text(args, 0), settings_of(run)))); });
}

// TRANSFORM(x, cPicture): NIL gives ""; an array, block or object is an
// argument error.
void transform(Run& run, Args& args) {
  const Item& value = args[0];
  if (!is_string(args, 1) || value.is_array() || value.is_block() || value.is_object()) {
    return argument_error(run, args, "TRANSFORM");
  }
  const std::string_view picture = text(args, 1);
  const values::Settings& settings = settings_of(run);
  guarded(run, args, "TRANSFORM", [&] {
    if (value.is_string()) {
      set_text(run, args, values::transform_string(value.text(), picture));
    } else if (value.is_number()) {
      set_text(run, args, values::transform_number(number_of(value), picture, settings));
    } else if (value.is_date()) {
      set_text(run, args, values::transform_date(value.day(), picture, settings));
    } else if (value.is_logical()) {
      set_text(run, args, values::transform_logical(value.logical(), picture));
    } else {
      set_text(run, args, "");  // NIL
    }
  });
}

constexpr vm::NativeEntry functions[] = {
    {"SUBSTR", substr},
    {"LEFT", left},
    {"RIGHT", right},
    {"AT", at},
    {"RAT", rat},
    {"LTRIM", ltrim},
    {"RTRIM", rtrim},
    {"TRIM", trim},
    {"ALLTRIM", alltrim},
    {"UPPER", upper},
    {"LOWER", lower},
    {"SPACE", space},
    {"REPLICATE", replicate},
    {"PADL", padl},
    {"PADR", padr},
    {"PADC", padc},
    {"STUFF", stuff},
    {"STRTRAN", strtran},
    {"CHR", chr},
    {"ASC", asc},
    {"ISALPHA", is_class<values::is_alpha>},
    {"ISDIGIT", is_class<values::is_digit>},
    {"ISUPPER", is_class<values::is_upper>},
    {"ISLOWER", is_class<values::is_lower>},
    {"SOUNDEX", soundex},
    {"DESCEND", descend},
    {"MEMOLINE", memoline},
    {"MLCOUNT", mlcount},
    {"MLPOS", mlpos},
    {"HARDCR", hardcr},
    {"MEMOTRAN", memotran},
    {"STR", str},
    {"STRZERO", strzero},
    {"VAL", val},
    {"TRANSFORM", transform},
};

}  // namespace

std::span<const vm::NativeEntry> string_functions() { return functions; }

}  // namespace textvid::runtime
