#pragma once
// Stand-in for the piece: only the fields the session and the board queries read; the piece
// core's own work replaces it.
#include <functional>

#include "board/IField.h"
#include "items/ItemsTypes.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace cascade {

class FieldBoard;
class Square;

/// A piece on a square. Pieces are found by their collider on the "Item" layer.
class Item : public Component, public IField {
 public:
  /// The piece whose drag is being evaluated this frame, shared by all pieces.
  static inline Ref<Item> usedItem;

  Ref<Square> square;
  Ref<FieldBoard> field;
  ItemsTypes currentType = ItemsTypes::NONE;
  bool dragThis = false;
  Vec3 mousePos;
  Vec3 deltaPos;
  Vec3 switchDirection;
  bool destroying = false;
  bool tutorialItem = false;
  bool tutorialUsableItem = false;
  /// When the idle hint last moved this piece (a count over all pieces; 0: never).
  int directionHintStamp = 0;

  FieldBoard* GetField() override { return field.get(); }
  /// The idle hint movement; with no visual yet it reports its end at once.
  void DirectionAnimation(const std::function<void()>& callback) {
    directionHintStamp = ++directionHints;
    if (callback) callback();
  }
  static inline int directionHints = 0;
};

}  // namespace cascade
