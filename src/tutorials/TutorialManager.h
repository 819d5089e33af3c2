#pragma once
// The level tutorial: the pieces of one good move lifted above a dark overlay, a hand showing
// the move and a line of text explaining it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/ItemsTypes.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "tutorials/TutorialCatalog.h"

namespace cascade {

class Item;
class SpriteRenderer;

/// The session's listener on `OnWaitForTutorial`: lets play start at once, or shows the level's
/// tutorial and lets play start with the first touch of the hinted piece.
///
/// The once-only flags belong to one level, not to the scene: the map and the levels share a
/// scene, so each level start clears them (a level after one with a tutorial would otherwise
/// never leave `Tutorial`).
///
/// Template: {"type": "TutorialManager", "tutorial": PATH, "text": PATH, "canvas": PATH}; the
/// overlay at `tutorial` holds the dark layer "Dim" (a world sprite on the "UI" layer, kept on
/// the camera), the hand and `canvas`, whose panel holds the text label `text` (a UIText).
class TutorialManager : public Component {
 public:
  /// Sorting order the lifted pieces get on the "UI" layer, above the dark layer.
  static constexpr int kLiftedLayerNum = 4;

  static inline TutorialManager* THIS = nullptr;
  /// Off, every level starts play at once: the tools that play levels by themselves.
  static inline bool showTutorials = true;
  static inline std::vector<Ref<Item>> items;  ///< the pieces shown by the tutorial
  Ref<SceneObject> tutorial;                   ///< the overlay; hidden on activation
  Ref<SceneObject> text;                       ///< the overlay's text label
  Ref<SceneObject> canvas;
  bool showed = false;  ///< the tutorial has been shown in this level
  /// When not empty, levels from its length on show no bonus tutorial; empty sets no bound.
  std::vector<Ref<SceneObject>> tutorials;
  bool checkStarted = false;  ///< the tutorial check has started in this level

  void Read(RecordReader& r, TemplateContext& ctx) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;

  /// Starts the tutorial routine unless it has started or the tutorial was shown.
  void Check();
  /// The first touch of a piece in `Tutorial`: ends the tutorial and starts play. Touches in
  /// play do nothing here.
  void DisableTutorial();
  /// The current level's tutorial, or none.
  static std::optional<TutorialEntry> CurrentTutorial();
  /// The bonus kind the current level's tutorial hints (`NONE` a plain match), or none.
  static std::optional<ItemsTypes> IsTutorialRequirePregeneration();
  /// `items` := the pieces of a predicted move making `kind`.
  void FillTutorial(ItemsTypes kind);
  void CheckNewTarget(ItemsTypes kind);
  void ShowItems();
  void ShowStarsTutorial();
  /// num ≥ 1 lifts the pieces of `items` onto the "UI" layer at order num + 4; 0 puts back the
  /// layers and orders they had.
  void ChangeLayerNum(int num);
  std::vector<Vec3> GetItemsPositions() const;
  /// Nearer to `from` first.
  static bool SortByDistance(Vec3 from, Vec3 a, Vec3 b);
  /// The highest y among `positions`, rounded up; 0 for none.
  static int32_t FindMaxY(const std::vector<Vec3>& positions);
  /// The overlay is on show.
  bool Showing() const;
  /// The explanation on show.
  const std::string& Explanation() const { return explanation_; }

 private:
  struct Lifted {
    Ref<SpriteRenderer> renderer;
    std::string layer;
    int order = 0;
  };

  static Routine TutorialRoutine(Ref<TutorialManager> self);
  static Routine WaitForCandidate(Ref<TutorialManager> self);
  /// A new level: forget the last one's tutorial.
  void ResetForLevel();
  void Hide();
  void SetExplanation(const std::string& line);
  void PlaceText(float cameraY);

  std::vector<Lifted> lifted_;
  std::vector<Ref<Item>> marked_;  ///< pieces this tutorial marked as its own
  Coroutine routine_, waiter_;
  std::string explanation_;
};

}  // namespace cascade
