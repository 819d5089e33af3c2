/*
 * Fills in the life shop's price, trades gems for a full set of lives, and mirrors the life
 * timer's text into a second label.
 */
#include "economy/LifeShop.h"

#include "core/LevelManager.h"
#include "economy/InitScript.h"
#include "localization/LocalizationManager.h"
#include "localization/TextIndex.h"
#include "platform/Record.h"
#include "platform/SceneObject.h"
#include "platform/UI.h"
#include "platform/World.h"

namespace cascade {

void LifeShop::Read(RecordReader& r, TemplateContext&) {
  r.Read("CostIfRefill", CostIfRefill);
}

void LifeShop::OnEnable() {
  if (SceneObject* price = gameObject()->Find("Image/Buttons/BuyLife/Price"))
    if (auto* t = price->GetComponent<UIText>()) t->text = std::to_string(CostIfRefill);
  // Without a LevelManager the buy button keeps the state it has.
  if (LevelManager::THIS && !LevelManager::THIS->enableInApps)
    if (SceneObject* buy = gameObject()->Find("Image/Buttons/BuyLife")) buy->SetActive(false);
}

// Both checks come before spending because SpendGems has no floor: at a cost of 12, 12 gems pass
// and 11 change nothing.
bool LifeShop::BuyLifeWithGems() {
  if (InitScript::Gems < CostIfRefill || InitScript::GetLife() >= InitScript::CapOfLife)
    return false;
  InitScript::SpendGems(CostIfRefill);
  InitScript::RestoreLifes();
  return true;
}

void LifeTimerDouble::Read(RecordReader& r, TemplateContext&) {
  r.Read("source", source);
}

void LifeTimerDouble::Update() {
  auto* dest = GetComponent<UIText>();
  // Looked up by path each frame, so no pointer to the source is kept; while it is missing, the
  // label keeps its last text.
  SceneObject* from = source.empty() ? nullptr : World::Current().Find(source);
  auto* src = from ? from->GetComponent<UIText>() : nullptr;
  if (dest && src)
    dest->text =
        "+1 " + LocalizationManager::GetText(TextIndex::LifeAfter, "life after") + " " + src->text;
}

}  // namespace cascade
