#pragma once
// What pieces and squares both answer: the bottom test and their pictures.
#include <memory>
#include <vector>

namespace cascade {

class Sprite;
class SpriteRenderer;

/// Shared by pieces and squares: whether the object rests at the end of its flow, and the
/// sprites and renderers target counting compares.
class ISquareItemCommon {
 public:
  virtual ~ISquareItemCommon() = default;
  virtual bool IsBottom() const = 0;
  virtual std::shared_ptr<Sprite> GetSprite() = 0;
  virtual SpriteRenderer* GetSpriteRenderer() = 0;
  virtual std::vector<SpriteRenderer*> GetSpriteRenderers() = 0;
};

}  // namespace cascade
