#pragma once
// Range checks shared by the level and target record readers.
#include <cstdint>
#include <string>

#include "platform/Record.h"

namespace cascade {

/// Reads an enumeration stored as its integer value and rejects values outside 0 … `last`.
template <class E>
bool ReadEnum(RecordReader& r, const char* key, E& out, int32_t last) {
  if (!r.Read(key, out)) return false;
  int32_t v = static_cast<int32_t>(out);
  if (v < 0 || v > last) r.FailAt(key, "expected an integer from 0 to " + std::to_string(last));
  return true;
}

/// "a.b" joined the way the record reader names nested fields.
inline std::string JoinField(const std::string& path, const std::string& key) {
  return path.empty() ? key : path + "." + key;
}

}  // namespace cascade
