#pragma once
// The banner over the board when a level ends: the stars and the score of a win, or what was
// missed in a loss.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"

namespace cascade {

class SceneObject;
class UIImage;
class UIText;

/// Builds its panel under its own object on Awake; shows it on a win or a loss and hides it when
/// the next level starts or the map shows.
class LevelEndBanner : public Component {
 public:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void ShowWin();
  void ShowLoss();
  void Hide();
  bool Shown() const;
  /// The texts on the banner now: title, then the lines below the stars.
  std::vector<std::string> Texts() const;
  int StarsShown() const;

 private:
  Ref<SceneObject> panel_;
  Ref<UIText> title_, line1_, line2_;
  std::vector<Ref<UIImage>> stars_;
};

}  // namespace cascade
