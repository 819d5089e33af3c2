/*
 * Swaps the sprite on its own object to the one its list holds for the piece's new colour.
 */
#include "items/NestedColor.h"

#include <string>

#include "platform/Record.h"
#include "platform/Rendering.h"
#include "platform/SceneObject.h"
#include "platform/Sprite.h"

namespace cascade {

void NestedColor::Read(RecordReader& r, TemplateContext&) {
  std::vector<std::string> names;
  if (!r.Read("Sprites", names)) return;
  Sprites.clear();
  for (const std::string& name : names) Sprites.push_back(cascade::Sprites::Get(name));
}

void NestedColor::OnColorChanged(int32_t color) {
  // A colour outside the list leaves the current sprite showing.
  if (color < 0 || static_cast<size_t>(color) >= Sprites.size()) return;
  if (auto* renderer = GetComponent<SpriteRenderer>())
    renderer->sprite = Sprites[static_cast<size_t>(color)];
}

}  // namespace cascade
