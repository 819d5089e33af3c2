#pragma once
// The calls a piece makes into the board, the session, the targets and the sound player that
// those do not offer yet. Each is one function here, so that switching to the collaborator's
// own call touches one line.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "items/ItemsTypes.h"
#include "platform/Math.h"

namespace cascade {

class Item;
class SceneObject;
class Square;

/// Entry points of the piece core into its collaborators.
class ItemSeams {
 public:
  // ---- Square ----
  /// Writes the square's piece (the square's `Item` property).
  static void SetSquareItem(Square* square, Item* item);
  /// One hit on the square (`Square::DestroyBlock`).
  static void DestroyBlock(Square* square, bool destroyTarget);
  /// How close colour `col` comes to a line of three at the square
  /// (`Square::GetMatchColorAround`).
  static int32_t GetMatchColorAround(const Square* square, int32_t col);
  /// Creates a piece of `itemType` on the square (`Square::GenItem`): from the pool (tag "Item"
  /// for a simple piece, else the kind's name), coloured `color` (-1 draws one), placed on the
  /// square and made its piece. Null, with a trace, when the pool has none.
  static Item* GenItem(Square* square, bool falling, ItemsTypes itemType, int32_t color);

  // ---- Session ----
  /// Recomputes the session's stars from its score (`LevelManager::CheckStars`).
  static void CheckStars();
  /// The floating score text (`LevelManager::ShowPopupScore`).
  static void ShowPopupScore(int32_t value, Vec3 position, int32_t color);

  // ---- Targets ----
  /// The targets count destroyed pieces (`targetObject->CheckItems`).
  static void CheckItems(const std::vector<Item*>& items);
  /// Marks a new piece that a target asks for (`LevelData::SetItemTarget`).
  static void SetItemTarget(Item* item);
  /// The time bonus marker of a destroyed piece lets go of it (`PlusFiveBonus::Destroy`).
  static void ReleasePlusTime(SceneObject* marker);

  // ---- Sound ----
  static void PlayOneShot(const std::string& clip);
  /// A clip the sound player may hold back while it is already playing.
  static void PlayLimitSound(const std::string& clip);
  /// One of the destruction clips, drawn uniformly.
  static void PlayDestroySound();

  /// Observers of the calls that have no receiver yet (tools and tests listen here).
  static inline std::function<void(const std::vector<Item*>&)> OnItemsCounted;
  static inline std::function<void(int32_t value, Vec3 position, int32_t color)> OnPopupScore;
  /// Developer traces; standard error unless replaced.
  static inline std::function<void(const std::string&)> Log;

  /// The clips of a destruction.
  static const std::vector<std::string>& DestroyClips();
};

}  // namespace cascade
