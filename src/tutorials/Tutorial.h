#pragma once
// The page viewer of the tutorials popup.
#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"

namespace cascade {

/// Shows one page at a time; the buttons page forward and back ("Next", "Back"). The page is
/// kept while the popup is hidden, so it reopens on the last page seen.
///
/// Template: {"type": "Tutorial", "tutorials": [PATH, ...]}.
class Tutorial : public Component {
 public:
  std::vector<Ref<SceneObject>> tutorials;  ///< the pages
  int32_t i = 0;                            ///< the page on show

  void Read(RecordReader& r, TemplateContext& ctx) override;
  void Awake() override;
  void OnEnable() override;

  void Next();
  void Back();
  /// Shows page `i` alone.
  void SetTutorial();

 private:
  void Turn(int32_t by);
};

}  // namespace cascade
