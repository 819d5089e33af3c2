/*
 * Turns a tap on a boost button into a tick, an active boost, a cancellation or a purchase.
 * ActivateBoost decides which from the tick, the lock, the game state and the stock. Pre-level
 * kinds go through Check, which writes the level manager's start-board counters, and in-game kinds
 * become its active boost. After a purchase the shop calls ActivateBoost again, which then finds
 * the new stock.
 */
#include "boosts/BoostIcon.h"

#include <string>

#include "core/LevelManager.h"
#include "economy/InitScript.h"
#include "platform/Audio.h"
#include "platform/SceneObject.h"
#include "platform/UI.h"

namespace cascade {
namespace {

void Show(SceneObject* o, bool on) {
  if (o && o->activeSelf() != on) o->SetActive(on);
}

/// The empty icon stands for "no boost" and is never a button.
bool IsSentinel(const BoostIcon& b) {
  return b.gameObject()->name == "Main Camera";
}

}  // namespace

void BoostIcon::Read(RecordReader& r, TemplateContext& ctx) {
  ctx.ReadComponent(r, "boostCount", boostCount);
  ctx.ReadObject(r, "plus", plus);
  ctx.ReadObject(r, "counter", counter);
  ctx.ReadObject(r, "check", check);
  ReadEnumField(r, "boostType", type,
                {"ExtraMoves", "Packages", "Stripes", "ExtraTime", "Bomb", "MulticolorCandy",
                 "FreeMove", "ExplodeArea", "Marmalade", "None"});
}

void BoostIcon::Awake() {
  // A button authored in a template presses it by this message.
  RegisterMessage("ActivateBoost", [this](const std::string&) { ActivateBoost(); });
  // Looked up by name only when nothing was assigned before.
  if (!Lock) Lock = gameObject()->Find("Lock");
  if (!Indicator) Indicator = gameObject()->Find("Indicator");
}

void BoostIcon::OnEnable() {
  LevelManager* lm = LevelManager::THIS;
  if (IsSentinel(*this) || !lm) return;
  if (lm->gameStatus() == GameState::Map) Show(check.get(), false);
  // The product is copied; when the shop has none for this kind, boostProduct keeps what it held.
  if (cascade::BoostShop* shop = BoostShop.get())
    if (const BoostProduct* p = shop->Product(type)) boostProduct = *p;
  ShowStock();
}

void BoostIcon::ActivateBoost() {
  LevelManager* lm = LevelManager::THIS;
  if (!lm || lm->tutorialTime) return;
  Audio::PlayOneShot("click");
  // Tested before the lock and the game state, so a boost that is already on can be tapped off
  // even while this button is locked.
  if (checkOn || lm->ActivatedBoost() == this) {
    UnCheckBoost();
    return;
  }
  if (locked_) return;
  const GameState state = lm->gameStatus();
  if (state != GameState::Playing && state != GameState::Map) return;
  if (BoostCount() >= 1) {
    // While dragging is blocked, an in-game kind is only passed to Check and does not become the
    // active boost.
    if (IsPreLevelBoost(type) || lm->dragBlocked)
      Check(true);
    else
      lm->SetActivatedBoost(this);
  } else if (cascade::BoostShop* shop = BoostShop.get()) {
    // The shop credits the kind found in the product, so the icon's own kind is written into the
    // copy. A default product carries None, which Buy refuses.
    BoostProduct product = boostProduct;
    product.boostType = type;
    // The popup can hold the callback for long, so it keeps a Ref and does nothing if the icon is
    // gone by then.
    Ref<BoostIcon> self(this);
    shop->SetBoost(product, [self] {
      if (BoostIcon* b = self.get()) b->ActivateBoost();
    });
  }
  ShowStock();
}

void BoostIcon::Check(bool checkIt) {
  LevelManager* lm = LevelManager::THIS;
  // ExtraMoves never keeps a tick, whatever the caller asks for.
  if (type == BoostType::ExtraMoves) checkIt = false;
  if (lm) {
    // The counters are set, not added to: ticking Packages gives 2 however often it is repeated,
    // and unticking gives 0.
    switch (type) {
      case BoostType::Packages:
        lm->BoostPackage = checkIt ? 2 : 0;
        break;
      case BoostType::Stripes:
        lm->BoostStriped = checkIt ? 2 : 0;
        break;
      case BoostType::MulticolorCandy:
        lm->BoostColorfullBomb = checkIt ? 1 : 0;
        break;
      case BoostType::Marmalade:
        lm->BoostMarmalade = checkIt ? 1 : 0;
        break;
      default:
        break;
    }
  }
  checkOn = checkIt;
  Show(check.get(), checkIt);
  if (checkIt)
    ShowPlus(false);
  else
    ShowStock();
}

void BoostIcon::UnCheckBoost() {
  checkOn = false;
  LevelManager* lm = LevelManager::THIS;
  // During a level the start-board counters stay as they are and only the active boost is let go.
  // On the map, or without a level manager, Check(false) also resets this kind's counter.
  if (lm && lm->gameStatus() != GameState::Map) {
    // Handed back unused: nothing is spent.
    if (lm->activatedBoost.get() == this) lm->activatedBoost = nullptr;
    lm->UnLockBoosts();
    Show(check.get(), false);
  } else {
    Check(false);
  }
}

// Clears the counters of all four pre-level kinds, not just this icon's, so calling it after
// another icon was ticked drops that icon's bonus as well.
void BoostIcon::InitBoost() {
  Show(check.get(), false);
  ShowPlus(true);
  if (LevelManager* lm = LevelManager::THIS)
    lm->BoostColorfullBomb = lm->BoostPackage = lm->BoostStriped = lm->BoostMarmalade = 0;
  ShowStock();
  checkOn = false;
}

void BoostIcon::LockBoost() {
  locked_ = true;
  Show(Lock.get(), true);
  Show(Indicator.get(), false);
}

void BoostIcon::UnLockBoost() {
  locked_ = false;
  Show(Lock.get(), false);
  Show(Indicator.get(), true);
  ShowStock();
}

int32_t BoostIcon::BoostCount() const {
  return InitScript::GetBoost(type);
}

void BoostIcon::ShowPlus(bool show) {
  Show(plus.get(), show);
  Show(counter.get(), !show);
}

void BoostIcon::ShowStock() {
  const int32_t n = BoostCount();
  if (UIText* t = boostCount.get()) t->text = std::to_string(n);
  // The badge and the buy mark exclude each other: a stock of 0 shows the mark, 1 or more the
  // badge.
  ShowPlus(n < 1);
}

}  // namespace cascade
