/*
 * Puts the text for instanceID into the UIText beside it on each activation, with the authored
 * text passed along as the fallback; the two kept labels and an object without a UIText are left
 * unchanged.
 */
#include "localization/LocalizeText.h"

#include "localization/LocalizationManager.h"
#include "localization/TextIndex.h"
#include "platform/Record.h"
#include "platform/SceneObject.h"
#include "platform/UI.h"

namespace cascade {

void LocalizeText::Read(RecordReader& r, TemplateContext&) {
  r.Read("instanceID", instanceID);
}

void LocalizeText::Awake() {
  text_ = GetComponent<UIText>();
}

void LocalizeText::OnEnable() {
  if (instanceID == TextIndex::KeptLabelA || instanceID == TextIndex::KeptLabelB) return;
  if (!text_) text_ = GetComponent<UIText>();
  if (!text_) return;
  if (!_originalText) _originalText = text_->text;
  _currentText = LocalizationManager::GetText(instanceID, *_originalText);
  text_->text = _currentText;
}

}  // namespace cascade
