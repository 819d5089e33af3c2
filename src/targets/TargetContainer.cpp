/*
 * Fills catalogue entries from records, with nested structs reading themselves through their own
 * Read, and looks the two texts up again on each request.
 */
#include "targets/TargetContainer.h"

#include "level/ReadHelpers.h"

namespace cascade {

void LocalizationIndexFolder::Read(RecordReader& r) {
  r.Read("description", description);
  r.Read("failed", failed);
}

void SpriteObject::Read(RecordReader& r) {
  r.Read("icon", icon);
  r.Read("uiSprite", uiSprite);
}

void SprArray::Read(RecordReader& r) {
  r.Read("sprites", sprites);
}

std::string TemplateName(const std::string& templatePath) {
  size_t slash = templatePath.find_last_of('/');
  // A path without a slash comes back whole. In "A/B/C" the last slash is at index 3, so the name
  // starts at 4 and is "C".
  return slash == std::string::npos ? templatePath : templatePath.substr(slash + 1);
}

std::string TargetContainer::GetDescription() const {
  return localization.description.GetText();
}

std::string TargetContainer::GetFailedDescription() const {
  return localization.failed.GetText();
}

void TargetContainer::Read(RecordReader& r) {
  r.Read("name", name);
  r.Read("localization", localization);
  // The last argument names the highest enumerator, so adding one after it means changing this
  // call too.
  ReadEnum(r, "collectAction", collectAction, static_cast<int32_t>(CollectingTypes::Clear));
  ReadEnum(r, "setCount", setCount, static_cast<int32_t>(SetCount::FromLevel));
  r.Read("CanSwithSublevel", CanSwithSublevel);
  r.Read("defaultSprites", defaultSprites);
  r.Read("templates", templates);
}

}  // namespace cascade
