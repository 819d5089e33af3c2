#pragma once
// Loading of the authored settings records ("Scriptable/...").
#include <string>

#include "platform/Record.h"
#include "platform/Resources.h"

namespace cascade {

/// Reads the record at `resourcePath` into `out`. A missing or malformed file leaves `out` as it
/// was (its defaults) and answers false with `error` naming the file and the field.
template <ReadableRecord T>
bool LoadSettings(const std::string& resourcePath, T& out, std::string& error) {
  JsonResource res = Resources::LoadJson(resourcePath);
  if (!res.ok) {
    error = res.error.empty() ? res.file + ": not found" : res.error;
    return false;
  }
  T read = out;  // a half-read record never replaces the defaults
  try {
    RecordReader::ReadRecord(res.json, read, res.file);
  } catch (const DataError& e) {
    error = e.what();
    return false;
  }
  out = std::move(read);
  error.clear();
  return true;
}

}  // namespace cascade
