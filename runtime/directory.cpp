// DIRECTORY, ADIR: the files a DOS file specification matches, with
// their sizes, times and attributes.
#include <cstdio>
#include <ctime>
#include <string>

#include "arguments.hpp"
#include "directory_match.hpp"
#include "runtime/functions.hpp"

namespace textvid::runtime {
namespace {

using vm::Args;
using vm::Item;
using vm::Run;

// A row's attributes: "D" a folder, "H" a hidden name (one starting with
// '.'); a plain file has none (the host keeps no archive bit).
std::string attributes(const DirectoryEntry& entry) {
  std::string text;
  if (entry.folder) text += 'D';
  if (entry.hidden) text += 'H';
  return text;
}

struct LocalTime {
  values::Date date = values::empty_date;
  std::string time;  // "hh:mm:ss"
};

LocalTime local_time(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char time[16];
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  return {values::date_of(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday)
              .value_or(values::empty_date),
          time};
}

// The listing `args[0]` names; `attribute_at` the argument holding the
// attributes wanted ("D" folders, "H" or "S" hidden names, any case).
DirectoryListing listing_of(Args& args, std::uint32_t attribute_at) {
  const std::string spec = args[0].is_string() ? std::string(args[0].text()) : "";
  const std::string wanted =
      args[attribute_at].is_string() ? std::string(args[attribute_at].text()) : "";
  const bool folders = wanted.find_first_of("Dd") != std::string::npos;
  const bool hidden = wanted.find_first_of("HhSs") != std::string::npos;
  return match_directory(spec, folders, vm::max_array_length, hidden);
}

// DIRECTORY([cSpec] [, cAttributes]): one row a file, {name, size, date,
// time, attributes} (directry.ch's F_ positions); an empty array when
// nothing matches or the folder cannot be read.
void directory(Run& run, Args& args) {
  const DirectoryListing listing = listing_of(args, 1);
  Item rows = run.make_array(listing.entries.size());
  for (std::size_t i = 0; i < listing.entries.size(); ++i) {
    const DirectoryEntry& entry = listing.entries[i];
    const LocalTime when = local_time(entry.modified);
    Item row = run.make_array(5);
    Item* cells = row.array()->items;
    cells[0] = text_item(run, entry.name);
    cells[1] = count_item(static_cast<std::int64_t>(entry.size));
    cells[2] = Item::date(when.date);
    cells[3] = text_item(run, when.time);
    cells[4] = text_item(run, attributes(entry));
    rows.array()->items[i] = std::move(row);
  }
  args.set_result(std::move(rows));
}

// ADIR([cSpec] [, aNames, aSizes, aDates, aTimes, aAttributes]): the
// count of files matching; each array given is filled from its first
// element, as far as it is long. Folders and hidden names count only
// when aAttributes is given (Clipper lists them then).
void adir(Run& run, Args& args) {
  const bool with_attributes = args[5].is_array();
  const std::string spec = args[0].is_string() ? std::string(args[0].text()) : "*.*";
  const DirectoryListing listing =
      match_directory(spec, with_attributes, vm::max_array_length, with_attributes);
  for (std::size_t i = 0; i < listing.entries.size(); ++i) {
    const DirectoryEntry& entry = listing.entries[i];
    const LocalTime when = local_time(entry.modified);
    auto fill = [&](std::uint32_t at, auto make) {
      if (!args[at].is_array()) return;
      vm::Array* array = args[at].array();
      if (i < array->size) array->items[i] = make();
    };
    fill(1, [&] { return text_item(run, entry.name); });
    fill(2, [&] { return count_item(static_cast<std::int64_t>(entry.size)); });
    fill(3, [&] { return Item::date(when.date); });
    fill(4, [&] { return text_item(run, when.time); });
    fill(5, [&] { return text_item(run, attributes(entry)); });
  }
  args.set_result(count_item(static_cast<std::int64_t>(listing.entries.size())));
}

constexpr vm::NativeEntry functions[] = {{"DIRECTORY", directory}, {"ADIR", adir}};

}  // namespace

std::span<const vm::NativeEntry> directory_functions() { return functions; }

}  // namespace textvid::runtime
