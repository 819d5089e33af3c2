#pragma once
// Catalogue entry of one target kind: how it is collected, where its goal comes from, its texts.
#include <cstdint>
#include <string>
#include <vector>

#include "localization/LocalizationIndex.h"
#include "platform/Record.h"

namespace cascade {

/// How a target is collected.
enum class CollectingTypes : int32_t {
  Destroy = 0,      ///< objects carrying a target marker are destroyed
  ReachBottom = 1,  ///< ingredients leave the board at the bottom row
  Spread = 2,       ///< jelly is spread until it covers every square
  Clear = 3,        ///< big blocks are cleared
};

/// Where a target's goal comes from.
enum class SetCount : int32_t {
  Manually = 0,   ///< the amount typed in the level target list
  FromLevel = 1,  ///< the amount counted on the board
};

/// The two texts of a target kind.
struct LocalizationIndexFolder {
  LocalizationIndex description;
  LocalizationIndex failed;
  void Read(RecordReader& r);
};

/// One sprite of a target; `uiSprite` marks the icon shown in the heads-up display.
struct SpriteObject {
  std::string icon;
  bool uiSprite = false;
  void Read(RecordReader& r);
  bool operator==(const SpriteObject&) const = default;
};

/// An ordered list of sprites (authoring defaults of a catalogue entry).
struct SprArray {
  std::vector<SpriteObject> sprites;
  void Read(RecordReader& r);
};

/// The name of an object template given by resource path ("Blocks/JellyBlock" is "JellyBlock").
std::string TemplateName(const std::string& templatePath);

/// One target kind of the catalogue. Its `name` selects the target logic class; "Stars" is the
/// star target.
struct TargetContainer {
  std::string name;
  LocalizationIndexFolder localization;
  CollectingTypes collectAction = CollectingTypes::Destroy;
  SetCount setCount = SetCount::Manually;
  bool CanSwithSublevel = false;
  std::vector<SprArray> defaultSprites;
  std::vector<std::string> templates;  ///< object templates by resource path

  TargetContainer DeepCopy() const { return *this; }
  std::string GetDescription() const;
  std::string GetFailedDescription() const;

  void Read(RecordReader& r);
};

}  // namespace cascade
