#pragma once
// A label whose text comes from the language files.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Component.h"

namespace cascade {

class UIText;

/// Each time its object is activated the label shows text `instanceID` of the loaded language
/// (its authored text where no language has one), so a label picks up a new language the next
/// time it is shown. Labels 33 and 45 keep their authored text.
///
/// Template: {"type": "LocalizeText", "instanceID": 12} beside a UIText.
class LocalizeText : public Component {
 public:
  int32_t instanceID = 0;

  void Read(RecordReader& r, TemplateContext& ctx) override;
  void Awake() override;
  void OnEnable() override;

  const std::string& currentText() const { return _currentText; }

 private:
  UIText* text_ = nullptr;
  /// The authored text, taken at the first activation: a later one finds a translation there.
  std::optional<std::string> _originalText;
  std::string _currentText;
};

}  // namespace cascade
