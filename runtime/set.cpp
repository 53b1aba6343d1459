// SET(nSetting [, newValue]), __SETCENTURY([lOn]) and _DFSET(): the old
// value, and the new one kept in the run's context when given in a type it
// takes.
#include "runtime/set.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "arguments.hpp"
#include "set_functions.hpp"
#include "values/date.hpp"

namespace textvid::runtime {

namespace {

struct SetEntry {
  std::string_view name;
  SetDefault first;
};
// Indexed by number; 0 unused.
constexpr SetEntry set_entries[set_count + 1] = {{},
#define TEXTVID_SET_ENTRY(name, number, first) {"_SET_" #name, first},
                                                 TEXTVID_SET_NUMBERS(TEXTVID_SET_ENTRY)
#undef TEXTVID_SET_ENTRY
};

// The list runs from 1 without a gap, so a number indexes the table.
#define TEXTVID_SET_CHECK(name, number, first) static_assert(number >= 1 && number <= set_count);
TEXTVID_SET_NUMBERS(TEXTVID_SET_CHECK)
#undef TEXTVID_SET_CHECK
static_assert(std::size(set_entries) == set_count + 1);

}  // namespace

std::optional<SetNumber> set_number(double number) {
  if (!(number >= 1 && number <= static_cast<double>(set_count)) || number != std::trunc(number)) {
    return std::nullopt;
  }
  return static_cast<SetNumber>(static_cast<int>(number));
}

std::string_view set_constant_name(SetNumber number) {
  return set_entries[static_cast<std::size_t>(number)].name;
}

const SetDefault& set_default(SetNumber number) {
  return set_entries[static_cast<std::size_t>(number)].first;
}

using vm::Args;
using vm::Item;
using vm::Run;

namespace {

// The highest SET DECIMALS: VAL's decimals go no further either.
constexpr int max_decimals = values::max_val_decimals;
// SET EPOCH keeps the two-digit window inside the calendar's years.
constexpr int min_epoch = 100, max_epoch = 2900;

// A logical setting's new value: .T./.F. or "ON"/"OFF" in either case.
std::optional<bool> switch_of(const Item& value) {
  if (value.is_logical()) return value.logical();
  if (!value.is_string()) return std::nullopt;
  const std::string_view text = value.text();
  auto is = [&](std::string_view word) {
    return text.size() == word.size() &&
           std::equal(text.begin(), text.end(), word.begin(),
                      [](char a, char b) { return (a & ~0x20) == b; });
  };
  if (is("ON")) return true;
  if (is("OFF")) return false;
  return std::nullopt;
}

// A setting the context keeps as given: the old value back, the new one
// taken when of the setting's type.
void set_kept(Run& run, Args& args, SetNumber which) {
  Context::KeptSetting& kept = context_of(run).kept(which);
  const Item& value = args[1];
  const bool change = args.count() > 1;
  switch (set_default(which).kind) {
    case SetKind::logical:
      args.set_result(Item::logical(kept.logical));
      if (const auto on = switch_of(value); change && on) kept.logical = *on;
      break;
    case SetKind::number:
      args.set_result(number_item(kept.number, 10, 0));
      if (change && value.is_number()) kept.number = static_cast<double>(whole(value));
      break;
    case SetKind::text:
      args.set_result(text_item(run, kept.text));
      if (change && value.is_string()) kept.text = value.text();
      break;
  }
}

}  // namespace

void set(Run& run, Args& args) {
  const std::optional<SetNumber> which =
      args[0].is_number() ? set_number(args[0].number()) : std::nullopt;
  if (!which) return args.set_result(Item());
  if (!set_default(*which).held) return set_kept(run, args, *which);
  Context& context = context_of(run);
  values::Settings settings = context.settings();
  const Item& value = args[1];
  const bool change = args.count() > 1;
  switch (*which) {
    case SetNumber::EXACT:
    case SetNumber::FIXED: {
      bool& flag = *which == SetNumber::EXACT ? settings.exact : settings.fixed;
      args.set_result(Item::logical(flag));
      if (const auto on = switch_of(value); change && on) flag = *on;
      break;
    }
    case SetNumber::DECIMALS:
      args.set_result(count_item(settings.decimals));
      if (change && value.is_number()) {
        settings.decimals =
            static_cast<int>(std::clamp<std::int64_t>(whole(value), 0, max_decimals));
      }
      break;
    case SetNumber::DATEFORMAT:
      args.set_result(text_item(run, values::effective_date_format(settings)));
      if (change && value.is_string()) values::set_date_format(settings, value.text());
      break;
    case SetNumber::EPOCH:
      args.set_result(count_item(settings.epoch));
      if (change && value.is_number()) {
        settings.epoch =
            static_cast<int>(std::clamp<std::int64_t>(whole(value), min_epoch, max_epoch));
      }
      break;
    default: break;  // kept, above
  }
  context.set_settings(run, settings);
}

// __SETCENTURY([lOn | "ON" | "OFF"]): SET CENTURY as the header writes it.
void set_century(Run& run, Args& args) {
  Context& context = context_of(run);
  values::Settings settings = context.settings();
  args.set_result(Item::logical(settings.century));
  if (const auto on = switch_of(args[0])) {
    settings.century = *on;
    context.set_settings(run, settings);
  }
}

// _DFSET(cCenturyFormat, cFormat): SET DATE <country> as the header writes
// it, the format for the SET CENTURY in force, which stays as it is.
void date_format_set(Run& run, Args& args) {
  Context& context = context_of(run);
  values::Settings settings = context.settings();
  const Item& chosen = settings.century ? args[0] : args[1];
  if (!chosen.is_string()) return;
  settings.date_format = std::string(chosen.text());
  context.set_settings(run, settings);
}

}  // namespace textvid::runtime
