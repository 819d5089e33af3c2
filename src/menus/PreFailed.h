#pragma once
// The continue offer: more moves, seconds or bomb time for gems, or the level ends.
#include <functional>
#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"

namespace cascade {

class SceneObject;
class Sprite;

/// On the popup "PreFailed", beside its menu controller. `objects[0]` is the limit banner (out
/// of moves or seconds), `objects[1]` the bomb banner (a time bomb ran out).
class PreFailed : public Component {
 public:
  /// Turns a time bomb gets in the bomb variant, every bomb on the board.
  static constexpr int32_t kExtraBombTurns = 5;

  std::shared_ptr<Sprite> spriteTime;  ///< the limit banner's picture on a timed level
  std::vector<Ref<SceneObject>> objects;
  /// The popup's title label, which names what ran out; none keeps the authored title.
  Ref<SceneObject> title;

  void Read(RecordReader& r, TemplateContext& ctx) override;

  /// The out-of-limit variant.
  void SetFailed();
  /// The time-bomb variant.
  void SetBombFailed();
  /// Grants the extra allowance and plays on once the popup's clip has run out.
  void Continue();
  /// Declines: the level ends once the clip has run out, after the bombs that ran out exploded.
  void Close();
  /// Whether the out-of-limit variant is showing.
  bool IsFail() const;

 private:
  /// Runs the rest of the clip, then `call` (even if the popup was hidden meanwhile).
  void AnimAction(std::function<void()> call);
  void ContinueFailed();
  void ContinueBomb();
};

}  // namespace cascade
