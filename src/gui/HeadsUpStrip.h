#pragma once
// The strip over the board while a level is played: level number, score, moves or seconds
// left, and the targets with what is still missing. One component, so the full game screen
// can replace it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace cascade {

class UIText;
class UIImage;
class SceneObject;
class BoostIcon;

/// Builds its canvas under its own object on Awake and refreshes it from the session each frame.
class HeadsUpStrip : public Component {
 public:
  int maxTargets = 4;  ///< target slots shown

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void Read(RecordReader& r, TemplateContext& ctx) override;

 private:
  UIText* Label(SceneObject* parent, const std::string& name, float x, float y, float w, int size,
                bool bold);
  SceneObject* Banner(const std::string& name, const std::string& text, const Color& color);
  /// The in-game boost buttons, in a row under the board.
  void BuildBoostRow();
  /// The purchase popup the boost buttons open.
  void BuildBoostShop();
  Ref<SceneObject> bar_, targets_, completeWord_, failedWord_, boostRow_, boostShop_;
  std::vector<Ref<BoostIcon>> boostButtons_;
  Ref<UIText> limitCaption_;
  /// A label built here and the text it shows in the player's language.
  struct LocalizedLabel {
    Ref<UIText> label;
    int32_t index;
    std::string builtIn;
  };
  std::vector<LocalizedLabel> captions_;
  /// The language the captions are in; they are looked up again when it changes.
  std::string language_;
  UIText* Caption(UIText* label, int32_t index, const std::string& builtIn);
  bool wasPlaying_ = false;
  /// The limit's caption and out-of-limit banner text, shown every frame and looked up again
  /// only when the language or the kind of limit changes.
  struct LimitTexts {
    bool known = false;
    bool timed = false;
    std::string language, caption, banner;
  };
  LimitTexts limitTexts_;
};

}  // namespace cascade
