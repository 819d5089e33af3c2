#pragma once
// Reading authored records (levels, templates, settings) from JSON with errors that name the
// file and the field. A key the record does not know, or a value of the wrong type, is an error.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Math.h"

namespace cascade {

/// Bad authored data. `what()` reads "FILE: FIELD: message".
class DataError : public std::runtime_error {
 public:
  DataError(std::string file, std::string field, std::string message)
      : std::runtime_error(Compose(file, field, message)),
        file_(std::move(file)),
        field_(std::move(field)) {}
  const std::string& file() const { return file_; }
  const std::string& field() const { return field_; }

 private:
  static std::string Compose(const std::string& file, const std::string& field,
                             const std::string& message) {
    return file + ": " + (field.empty() ? "" : field + ": ") + message;
  }
  std::string file_, field_;
};

class RecordReader;

/// Parses "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] with components 0..1.
std::optional<Color> ParseColor(const nlohmann::json& v);

/// A record type reads itself: `void Read(RecordReader& r) { r.Read("limit", limit); ... }`.
template <class T>
concept ReadableRecord = requires(T& t, RecordReader& r) {
  t.Read(r);
};

/// Walks one JSON object of a record. Every key read is marked; `Finish()` (called by the
/// reader that created this one) rejects the keys nobody read.
class RecordReader {
 public:
  RecordReader(const nlohmann::json& j, std::string file, std::string path = "")
      : json_(j), ownFile_(std::move(file)), ownPath_(std::move(path)) {
    if (!json_.is_object()) Fail("expected an object");
  }
  /// Reads with a file name and a path that outlive the reader: templates read many small
  /// records a build, and copying the two strings for each would cost more than the reading.
  RecordReader(const nlohmann::json& j, const std::string* file, const std::string* path)
      : json_(j), file_(file), path_(path) {
    if (!json_.is_object()) Fail("expected an object");
  }
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;

  const std::string& file() const { return *file_; }
  const std::string& path() const { return *path_; }
  const nlohmann::json& json() const { return json_; }
  bool Has(const char* key) const { return json_.contains(Key(key)); }

  /// Reads `key` into `out` when present; a missing key keeps the default already in `out`.
  template <class T>
  bool Read(const char* key, T& out) {
    auto it = json_.find(Key(key));
    if (it == json_.end()) return false;
    Know(it.key());
    // The field's path is only spelled out for an error: most values are read as they stand.
    if (!ReadPlain(*it, out)) Convert(*it, out, Join(path(), key));
    return true;
  }
  /// The value at `key` as it stands, marked as read, or null when absent: for values a record
  /// checks by hand, without copying them.
  const nlohmann::json* Value(const char* key) {
    auto it = json_.find(Key(key));
    if (it == json_.end()) return nullptr;
    Know(it.key());
    return &*it;
  }
  /// Marks keys that are allowed but not read (comments, editor-only values).
  void Ignore(const char* key) {
    if (auto it = json_.find(Key(key)); it != json_.end()) Know(it.key());
  }
  /// Rejects keys that were not read.
  void Finish() const {
    for (auto it = json_.begin(); it != json_.end(); ++it)
      if (std::find(known_.begin(), known_.end(), &it.key()) == known_.end())
        throw DataError(file(), Join(path(), it.key()), "unknown field");
  }
  [[noreturn]] void Fail(const std::string& message) const {
    throw DataError(file(), path(), message);
  }
  [[noreturn]] void FailAt(const char* key, const std::string& message) const {
    throw DataError(file(), Join(path(), key), message);
  }

  /// Reads a whole record from a JSON value, checking unknown keys.
  template <ReadableRecord T>
  static void ReadRecord(const nlohmann::json& j, T& out, const std::string& file,
                         const std::string& path = "") {
    RecordReader r(j, &file, &path);
    out.Read(r);
    r.Finish();
  }

 private:
  // Keys are looked up as views: a walk of the record's keys does not measure the key again at
  // every step.
  static std::string_view Key(const char* key) { return key; }
  static std::string Join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
  }
  template <class T>
  struct IsVector : std::false_type {};
  template <class T, class A>
  struct IsVector<std::vector<T, A>> : std::true_type {};

  /// Reads a plain value that is well formed; false leaves it to Convert, which checks it (and
  /// spells out the field's path only then).
  template <class T>
  static bool ReadPlain(const nlohmann::json& v, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
      if (!v.is_boolean()) return false;
      out = v.get<bool>();
      return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!v.is_string()) return false;
      out = v.get_ref<const std::string&>();
      return true;
    } else if constexpr (std::is_integral_v<T>) {
      if (!v.is_number_integer() || !FitsInteger<T>(v)) return false;
      out = v.get<T>();
      return true;
    } else if constexpr (std::is_floating_point_v<T>) {
      if (!v.is_number()) return false;
      const double d = v.get<double>();
      if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
        return false;
      out = static_cast<T>(d);
      return true;
    } else if constexpr (std::is_same_v<T, Vec2>) {
      if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
      out = {v[0].get<float>(), v[1].get<float>()};
      return true;
    } else if constexpr (std::is_same_v<T, Vec2Int>) {
      if (!v.is_array() || v.size() != 2 || !FitsInteger<int>(v[0]) || !FitsInteger<int>(v[1]))
        return false;
      out = {v[0].get<int>(), v[1].get<int>()};
      return true;
    } else if constexpr (std::is_same_v<T, Vec3>) {
      if (!v.is_array() || v.size() < 2 || v.size() > 3) return false;
      for (const auto& e : v)
        if (!e.is_number()) return false;
      out = {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : 0.f};
      return true;
    } else if constexpr (std::is_same_v<T, Color>) {
      auto c = ParseColor(v);
      if (!c) return false;
      out = *c;
      return true;
    } else if constexpr (IsVector<T>::value) {
      // Elements read in place; one that is not plain leaves the whole list to Convert.
      if (!v.is_array()) return false;
      out.clear();
      out.reserve(v.size());
      for (const auto& e : v) {
        out.emplace_back();
        if (!ReadPlain(e, out.back())) return false;
      }
      return true;
    } else {
      return false;
    }
  }
  [[noreturn]] void Bad(const std::string& at, const char* expected) const {
    throw DataError(file(), at, std::string("expected ") + expected);
  }

  void Convert(const nlohmann::json& v, bool& out, const std::string& at) const {
    if (!v.is_boolean()) Bad(at, "true or false");
    out = v.get<bool>();
  }
  /// Whether `v` is an integer that `T` holds without wrapping.
  template <class T>
  static bool FitsInteger(const nlohmann::json& v) {
    if (v.is_number_unsigned())
      return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    if (!v.is_number_integer()) return false;
    const std::int64_t n = v.get<std::int64_t>();
    if constexpr (std::is_unsigned_v<T>) {
      return n >= 0 && static_cast<std::uint64_t>(n) <= std::numeric_limits<T>::max();
    } else {
      return n >= std::numeric_limits<T>::min() && n <= std::numeric_limits<T>::max();
    }
  }
  template <class T>
  static std::string IntegerRange() {
    return "an integer from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
           std::to_string(std::numeric_limits<T>::max());
  }
  template <class T>
  requires(std::is_integral_v<T> &&
           !std::is_same_v<T, bool>) void Convert(const nlohmann::json& v, T& out,
                                                  const std::string& at) const {
    if (!v.is_number_integer()) Bad(at, "an integer");
    if (!FitsInteger<T>(v)) Bad(at, IntegerRange<T>().c_str());
    out = v.get<T>();
  }
  template <class T>
  requires std::is_enum_v<T>
  void Convert(const nlohmann::json& v, T& out, const std::string& at) const {
    using U = std::underlying_type_t<T>;
    if (!v.is_number_integer() || !FitsInteger<U>(v)) Bad(at, "an integer (enumeration value)");
    out = static_cast<T>(v.get<U>());
  }
  template <class T>
  requires std::is_floating_point_v<T>
  void Convert(const nlohmann::json& v, T& out, const std::string& at) const {
    if (!v.is_number()) Bad(at, "a number");
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
      Bad(at, "a number within range");
    out = static_cast<T>(d);
  }
  void Convert(const nlohmann::json& v, std::string& out, const std::string& at) const {
    if (!v.is_string()) Bad(at, "a string");
    out = v.get<std::string>();
  }
  void Convert(const nlohmann::json& v, Vec2& out, const std::string& at) const {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) Bad(at, "[x, y]");
    out = {v[0].get<float>(), v[1].get<float>()};
  }
  void Convert(const nlohmann::json& v, Vec2Int& out, const std::string& at) const {
    if (!v.is_array() || v.size() != 2 || !FitsInteger<int>(v[0]) || !FitsInteger<int>(v[1]))
      Bad(at, "[x, y] of integers");
    out = {v[0].get<int>(), v[1].get<int>()};
  }
  void Convert(const nlohmann::json& v, Vec3& out, const std::string& at) const {
    if (!v.is_array() || v.size() < 2 || v.size() > 3) Bad(at, "[x, y] or [x, y, z]");
    for (const auto& e : v)
      if (!e.is_number()) Bad(at, "[x, y] or [x, y, z]");
    out = {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : 0.f};
  }
  void Convert(const nlohmann::json& v, Color& out, const std::string& at) const;
  template <class T>
  void Convert(const nlohmann::json& v, std::vector<T>& out, const std::string& at) const {
    if (!v.is_array()) Bad(at, "an array");
    out.clear();
    out.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
      out.emplace_back();
      if (!ReadPlain(v[i], out.back()))
        Convert(v[i], out.back(), at + "[" + std::to_string(i) + "]");
    }
  }
  template <class T>
  void Convert(const nlohmann::json& v, std::optional<T>& out, const std::string& at) const {
    if (v.is_null()) {
      out.reset();
      return;
    }
    out.emplace();
    Convert(v, *out, at);
  }
  template <class T>
  void Convert(const nlohmann::json& v, std::map<std::string, T>& out,
               const std::string& at) const {
    if (!v.is_object()) Bad(at, "an object");
    out.clear();
    for (auto it = v.begin(); it != v.end(); ++it) Convert(*it, out[it.key()], at + "." + it.key());
  }
  void Convert(const nlohmann::json& v, nlohmann::json& out, const std::string&) const { out = v; }
  template <ReadableRecord T>
  void Convert(const nlohmann::json& v, T& out, const std::string& at) const {
    ReadRecord(v, out, file(), at);
  }

  const nlohmann::json& json_;
  std::string ownFile_, ownPath_;
  const std::string* file_ = &ownFile_;
  const std::string* path_ = &ownPath_;
  // Only keys the record has need marking, and the record keeps them: the marks are the
  // addresses of its own keys, so marking copies nothing. Templates are read while a move
  // plays, a handful of keys each: a list, not a tree of nodes.
  void Know(const std::string& key) {
    if (std::find(known_.begin(), known_.end(), &key) != known_.end()) return;
    if (known_.empty()) known_.reserve(json_.size());
    known_.push_back(&key);
  }
  std::vector<const std::string*> known_;
};

/// The field path of `key` under `path` ("layers[0]" + "fill" is "layers[0].fill").
std::string JoinFieldPath(const std::string& path, const std::string& key);
/// Rejects `v` outside [lo, hi], naming the field `key` of the record `r` reads.
void RequireRange(RecordReader& r, const char* key, double v, double lo, double hi);

}  // namespace cascade
