#pragma once
// Where the layer objects of a block type come from.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/SquareTypes.h"

namespace cascade {

class SceneObject;
class Square;

/// One layer template of a block type: entry `index` of the `LayeredBlock.layers` of the block
/// template at `path`, or, with `index` -1, the template's root object itself (a block type
/// with a single layer may leave out the list).
struct BlockTemplate {
  std::string path;
  int32_t index = -1;

  /// "Blocks/" followed by the type's name.
  static std::string PathOf(SquareTypes type);

  /// The first `layer` + 1 layer templates of `type` (all of them for -1). Empty when the type
  /// has no block template; when the template cannot be built, also empty, with `error` naming
  /// the file and the field.
  static std::vector<BlockTemplate> Load(SquareTypes type, int32_t layer,
                                         std::string* error = nullptr);
  /// How many layer templates `type` has: the length of its layer list when it has a non-empty
  /// one, else 1. Also 1 when the template is missing or broken.
  static int32_t Count(SquareTypes type, std::string* error = nullptr);

  /// Builds this layer and moves it under `parent`. The rest of the block template is built
  /// alongside and thrown away without ever waking up. `prepare` runs before the layer becomes
  /// active, so its Awake and OnEnable see the values set there. Null (and `error` naming the
  /// file and the field) when the template cannot be built.
  Square* Instantiate(SceneObject* parent, const std::function<void(Square&)>& prepare,
                      std::string* error = nullptr) const;
};

}  // namespace cascade
