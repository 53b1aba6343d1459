// Script values as the runtime hands them to native functions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace textvid::binding {

struct Nil {
  friend bool operator==(Nil, Nil) = default;
};

class Value;
struct Array;

// Arrays are shared: copying a Value that holds one copies the handle, so
// `b := a` makes b the same array as a, as in xBase.
using ArrayHandle = std::shared_ptr<Array>;

// A script variable passed by reference (`@name`). It points at the
// variable's own slot, which outlives the call it is passed to.
struct Reference {
  Value* target = nullptr;  // null only in a default-made reference
  friend bool operator==(Reference, Reference) = default;
};

// NIL, a number, a logical, a character string, an array or a reference.
// A string owns its bytes (NUL bytes allowed); std::string keeps a NUL
// after the last byte, which is what a native function's text argument
// ends with. Copying a Value copies the bytes.
class Value {
 public:
  // Explicit, each: a value's kind is never chosen by a conversion.
  Value() = default;
  explicit Value(Nil) {}
  explicit Value(double number) : data_(number) {}
  explicit Value(int number) : data_(static_cast<double>(number)) {}
  explicit Value(bool logical) : data_(logical) {}
  explicit Value(std::string bytes) : data_(std::move(bytes)) {}
  explicit Value(std::string_view bytes) : data_(std::string(bytes)) {}
  explicit Value(const char* bytes) : data_(std::string(bytes)) {}
  explicit Value(Reference reference) : data_(reference) {}
  explicit Value(ArrayHandle array) : data_(std::move(array)) {}
  // A variable's address is no logical: pass Reference{&variable}.
  Value(const Value*) = delete;

  bool is_nil() const { return std::holds_alternative<Nil>(data_); }
  bool is_number() const { return std::holds_alternative<double>(data_); }
  bool is_logical() const { return std::holds_alternative<bool>(data_); }
  bool is_string() const { return std::holds_alternative<std::string>(data_); }
  bool is_reference() const { return std::holds_alternative<Reference>(data_); }
  bool is_array() const { return std::holds_alternative<ArrayHandle>(data_); }

  double number() const { return std::get<double>(data_); }
  bool logical() const { return std::get<bool>(data_); }
  const std::string& string() const { return std::get<std::string>(data_); }
  std::string& string() { return std::get<std::string>(data_); }
  Reference reference() const { return std::get<Reference>(data_); }
  const ArrayHandle& array() const { return std::get<ArrayHandle>(data_); }
  // The number or the string itself, or null for any other kind: one test
  // of the kind where is_x() and x() would make two.
  const double* if_number() const { return std::get_if<double>(&data_); }
  double* if_number() { return std::get_if<double>(&data_); }
  std::string* if_string() { return std::get_if<std::string>(&data_); }

  // The value a reference stands for; any other value is itself. Only one
  // level is followed (a variable never holds a reference), and a
  // reference to nothing reads as NIL.
  const Value& read_through() const;

  friend bool operator==(const Value&, const Value&) = default;

 private:
  std::variant<Nil, double, bool, std::string, Reference, ArrayHandle> data_;
};

// An array's elements, 1-based in scripts.
struct Array {
  std::vector<Value> items;
};

// What a reference to nothing or a missing argument reads as. At namespace
// scope, so that reading it needs no guard of a function's static.
inline const Value nil_value{};

inline const Value& Value::read_through() const {
  if (!is_reference()) return *this;
  const Value* target = reference().target;
  return target != nullptr ? *target : nil_value;
}

}  // namespace textvid::binding
