/*
 * Loads one wheel slot from its template record and picks the caption, literal or localized, to
 * show for it.
 */
#include "rewards/RewardWheel.h"

#include "localization/LocalizationManager.h"
#include "platform/Record.h"
#include "platform/Template.h"
#include "platform/UI.h"

namespace cascade {

void RewardWheel::Read(RecordReader& r, TemplateContext& ctx) {
  ReadEnumField(r, "boostType", type,
                {"ExtraMoves", "Packages", "Stripes", "ExtraTime", "Bomb", "MulticolorCandy",
                 "FreeMove", "ExplodeArea", "Marmalade", "None"});
  // The check runs only if the read reports a count; otherwise the default of 1 stands.
  if (r.Read("count", count) && count < 1) r.FailAt("count", "a slot grants at least 1");
  r.Read("description", description);
  r.Read("descriptionLocalizationRefrence", descriptionLocalizationRefrence);
  ctx.ReadComponent(r, "icon", icon);
}

std::string RewardWheel::GetDescription() const {
  // Zero counts as a reference; only a negative one, like the default, selects the literal text.
  if (descriptionLocalizationRefrence < 0) return description;
  return LocalizationManager::GetText(descriptionLocalizationRefrence, description);
}

}  // namespace cascade
