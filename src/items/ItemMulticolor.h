#pragma once
// The kind component of MULTICOLOR pieces.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "items/LongDestroyingKind.h"
#include "platform/Routine.h"

namespace cascade {

/// The multicolour piece: has no colour of its own and clears one colour. Swapped with a piece
/// it takes every piece of that colour, with a striped, package or marmalade piece it first
/// turns the simple pieces of that colour into the partner's kind, and with another multicolour
/// piece it sweeps the field column by column.
///
/// Once its effect has started the piece is `destroying` and owns its own removal: a second
/// destruction (an explosion, the turn's rescue of stuck pieces) neither starts the effect again
/// nor scores the piece twice.
class ItemMulticolor : public LongDestroyingKind {
 public:
  /// Pieces handled per step of the effect, and the pause after each step.
  static constexpr size_t kPiecesPerStep = 2;
  static constexpr float kStepSeconds = 0.2f;
  /// Pause after each column of the two-multicolour sweep.
  static constexpr float kColumnSeconds = 0.1f;
  /// How long a bolt stays.
  static constexpr float kLightningSeconds = 0.5f;
  static constexpr const char* kExplosionClip = "colorBombExpl";

  std::string LightningTemplate = "Prefabs/Effects/Lightning";
  /// Every square the effect reaches gets a jelly layer (a swapped piece stood on jelly).
  bool jellySpread = false;

  void Read(RecordReader& r, TemplateContext& ctx) override;
  void OnTakenFromPool() override;

  void Check(Item* item1, Item* item2) override;
  void Destroy(Item* item1, Item* item2) override;

  /// Destroys every piece of `color` one pair at a time, then leaves quietly.
  void DestroyColor(int32_t color);
  /// Paces `iterateItem` over the pieces still present: two per step, a pause after each step
  /// and one more before `onFinished`.
  Routine IterateItems(std::vector<Ref<Item>> items, std::function<void(Item*)> iterateItem,
                       std::function<void()> onFinished);
  /// The combination with a striped, package or marmalade partner; runs on the session.
  static Routine SetTypeByColor(Ref<ItemMulticolor> self, Ref<Item> item2);
  /// The two-multicolour sweep; `callback` runs after the last column. The sweep always starts
  /// at column 0.
  void DestroyDoubleMulticolor(int col, std::function<void()> callback);
  Routine DestroyDoubleBombCor(int col, std::function<void()> callback);
  /// A bolt from `pos1` to `pos2`, removed after kLightningSeconds.
  void CreateLightning(Vec3 pos1, Vec3 pos2);

  /// Whether the colour effect or the sweep is under way.
  bool EffectRunning() const { return longDestroying; }

 private:
  /// Marks the piece as consumed by its own effect, so that nothing destroys it again.
  void Claim();
  /// A jelly layer under `piece` when the effect spreads jelly.
  void SpreadJelly(Item* piece) const;
};

}  // namespace cascade
