/*
 * Fills the prize window from the wheel slot that BonusSpin paid: picture, amount and name.
 */
#include "rewards/RewardIcon.h"

#include <string>

#include "localization/LocalizationManager.h"
#include "localization/TextIndex.h"
#include "platform/Template.h"
#include "platform/UI.h"
#include "rewards/RewardWheel.h"

namespace cascade {
namespace {
constexpr int32_t kGotCoins = TextIndex::YouGotCoins, kGotBoost = TextIndex::YouGotBoost;
}

void RewardIcon::Read(RecordReader& r, TemplateContext& ctx) {
  ctx.ReadComponent(r, "icon", icon);
  ctx.ReadComponent(r, "text", text);
  ctx.ReadComponent(r, "rewardName", rewardName);
}

void RewardIcon::SetWheelReward(const RewardWheel& reward) {
  if (UIImage* i = icon.get()) {
    const UIImage* from = reward.icon.get();
    // A slot without an icon clears the picture, so the last prize does not linger; the tint stays
    // as it was.
    i->sprite = from ? from->sprite : nullptr;
    i->color = from ? from->color : i->color;
  }
  if (UIText* t = text.get()) t->text = "+" + std::to_string(reward.count);
  if (UIText* t = rewardName.get()) {
    const bool gems = reward.type == BoostType::None;
    t->text = gems ? LocalizationManager::GetText(kGotCoins, "You got coins")
                   : LocalizationManager::GetText(kGotBoost, "You got the boost");
    // Gems need no name, so a description is added for boosts alone, and an empty one leaves no
    // dangling colon.
    if (const std::string d = reward.GetDescription(); !gems && !d.empty()) t->text += ": " + d;
  }
}

}  // namespace cascade
