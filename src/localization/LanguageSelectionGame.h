#pragma once
// The language menu: one button per language, labelled with its code in upper case.
#include <string>
#include <vector>

#include "localization/Culture.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace cascade {

class Button;

/// A language offered besides those that have a file; `name` is not read.
struct CurtureTuple {
  std::string culture;  ///< a code such as "en"
  std::string name;
  void Read(RecordReader& r);
};

/// Placed in a popup, it lays out a centred row of buttons at its object, one per language that
/// has a text file (in the order of the known cultures) and one per extra language. The button
/// of the language in use is marked; pressing another loads that language and keeps the pick.
///
/// Template: {"type": "LanguageSelectionGame", "buttonSize": [96, 64], "spacing": 12,
///            "fontSize": 30, "sprite": "button", "color": [...], "selectedColor": [...],
///            "extraLanguages": [{"culture": "it", "name": "Italiano"}]}.
class LanguageSelectionGame : public Component {
 public:
  std::vector<Culture> cultures;
  std::vector<CurtureTuple> extraLanguages;
  Vec2 buttonSize{96, 64};
  float spacing = 12;
  int fontSize = 30;
  std::string sprite = "button";  ///< the buttons' sprite; none draws plain rectangles
  Color color{0.35f, 0.45f, 0.8f, 1};
  Color selectedColor{1, 0.75f, 0.25f, 1};
  /// The index in `cultures` of the marked button; -1 when none is.
  int selected = -1;

  void Read(RecordReader& r, TemplateContext& ctx) override;
  void Start() override;

  /// The button of `cultures[i]`, or null.
  Button* ButtonAt(int i) const;
  /// Marks `i` and, when that changes the selection, calls OnChangeLanguage.
  void Select(int i);
  /// Loads the selected culture's language and keeps it as the player's pick.
  void OnChangeLanguage();

 private:
  std::vector<Ref<SceneObject>> buttons_;
  void Mark();
};

}  // namespace cascade
