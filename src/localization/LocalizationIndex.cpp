/*
 * Looks the text up on each call, so a language change shows at the next GetText.
 */
#include "localization/LocalizationIndex.h"

#include "localization/LocalizationManager.h"

namespace cascade {

std::string LocalizationIndex::GetText() const {
  return LocalizationManager::GetText(index, text);
}

void LocalizationIndex::Read(RecordReader& r) {
  r.Read("text", text);
  r.Read("index", index);
}

}  // namespace cascade
