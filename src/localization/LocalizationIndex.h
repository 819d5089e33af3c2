#pragma once
// A text carried by a record: its index in the language files and its built-in text.
#include <cstdint>
#include <string>

#include "platform/Record.h"

namespace cascade {

/// A localisable text of a record (a target's description, a shop's product).
struct LocalizationIndex {
  std::string text;  ///< the built-in text
  int32_t index = 0;
  /// The text in the player's language; English, then `text`, where that has none.
  std::string GetText() const;
  void Read(RecordReader& r);
};

}  // namespace cascade
