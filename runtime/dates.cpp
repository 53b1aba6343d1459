// DATE CTOD DTOC DTOS STOD DAY MONTH YEAR DOW CDOW CMONTH SECONDS TIME,
// and SET(), whose settings most of them read.
#include <cmath>
#include <cstdio>

#include "arguments.hpp"
#include "runtime/functions.hpp"
#include "set_functions.hpp"
#include "values/date.hpp"

namespace textvid::runtime {

namespace {

using vm::Args;
using vm::Item;
using vm::Run;

void date(Run& run, Args& args) { args.set_result(Item::date(context_of(run).clock().today())); }

void ctod(Run& run, Args& args) {
  if (!args[0].is_string()) return argument_error(run, args, "CTOD");
  args.set_result(Item::date(values::ctod(args[0].text(), settings_of(run))));
}

void dtoc(Run& run, Args& args) {
  if (!args[0].is_date()) return argument_error(run, args, "DTOC");
  args.set_result(text_item(run, values::dtoc(args[0].day(), settings_of(run))));
}

void dtos(Run& run, Args& args) {
  if (!args[0].is_date()) return argument_error(run, args, "DTOS");
  args.set_result(text_item(run, values::dtos(args[0].day())));
}

// STOD(c): anything but a string gives the empty date.
void stod(Run&, Args& args) {
  args.set_result(
      Item::date(args[0].is_string() ? values::date_of_dtos(args[0].text()) : values::empty_date));
}

// DAY, MONTH, YEAR, DOW: a date's part as a number of the width STR gives.
template <int (*Part)(values::Date), int Width>
void date_part(Run& run, Args& args, std::string_view name) {
  if (!args[0].is_date()) return argument_error(run, args, name);
  args.set_result(number_item(Part(args[0].day()), Width, 0));
}

void day(Run& run, Args& args) { date_part<values::day, values::day_width>(run, args, "DAY"); }
void month(Run& run, Args& args) {
  date_part<values::month, values::month_width>(run, args, "MONTH");
}
void year(Run& run, Args& args) { date_part<values::year, values::year_width>(run, args, "YEAR"); }
void dow(Run& run, Args& args) { date_part<values::dow, values::day_width>(run, args, "DOW"); }

// CDOW, CMONTH: the English name, "" for the empty date.
template <std::string_view (*Name)(values::Date)>
void date_name(Run& run, Args& args, std::string_view name) {
  if (!args[0].is_date()) return argument_error(run, args, name);
  args.set_result(text_item(run, Name(args[0].day())));
}

void cdow(Run& run, Args& args) { date_name<values::cdow>(run, args, "CDOW"); }
void cmonth(Run& run, Args& args) { date_name<values::cmonth>(run, args, "CMONTH"); }

// SECONDS(): since midnight, to the hundredth.
void seconds(Run& run, Args& args) {
  args.set_result(number_item(context_of(run).clock().seconds(), 10, 2));
}

// TIME(): "hh:mm:ss".
void time(Run& run, Args& args) {
  const auto whole_seconds = static_cast<long>(std::floor(context_of(run).clock().seconds()));
  char text[16];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", whole_seconds / 3600 % 24,
                whole_seconds / 60 % 60, whole_seconds % 60);
  args.set_result(text_item(run, text));
}

constexpr vm::NativeEntry functions[] = {
    {"DATE", date},
    {"CTOD", ctod},
    {"DTOC", dtoc},
    {"DTOS", dtos},
    {"STOD", stod},
    {"DAY", day},
    {"MONTH", month},
    {"YEAR", year},
    {"DOW", dow},
    {"CDOW", cdow},
    {"CMONTH", cmonth},
    {"SECONDS", seconds},
    {"TIME", time},
    {"SET", set},
    {"__SETCENTURY", set_century},
    {"_DFSET", date_format_set},
};

}  // namespace

std::span<const vm::NativeEntry> date_functions() { return functions; }

}  // namespace textvid::runtime
