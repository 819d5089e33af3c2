/*
 * Runs one spin from the button press to the payout. BuyStartSpin settles the price; StartSpin
 * stores the spin and starts the Spinning coroutine, which moves from `spin` to `stopspin`, while
 * FixedUpdate reads those flags at every physics step to drive or brake the body. Once the body
 * sleeps, Award pays the top slot and refreshes the popup. `spinning_` covers the whole stretch
 * from start to payout and blocks a second start. Prices depend on the server clock, so the spin
 * button stays off until it answers.
 */
#include "rewards/BonusSpin.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "economy/InitScript.h"
#include "economy/ServerTime.h"
#include "localization/LocalizationManager.h"
#include "localization/TextIndex.h"
#include "menus/MenuReference.h"
#include "platform/Audio.h"
#include "platform/Physics2D.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "rewards/RewardIcon.h"
#include "rewards/RewardWheel.h"
#include "rewards/WheelWindow.h"

namespace cascade {
namespace {
constexpr int32_t kFreeText = TextIndex::FreeSpin, kNoSpinText = TextIndex::WheelNoSpin;
constexpr float kRandomDrive = 2;  // seconds of drive added at random, so no spin is foreseen
constexpr const char* kClickSound = "click";
}  // namespace

void BonusSpin::Read(RecordReader& r, TemplateContext& ctx) {
  ctx.ReadObject(r, "wheel", wheel);
  // The body and the slots are known once the tree is built, before the popup first shows.
  const std::string file = r.file();
  ctx.Later([this, file](SceneObject*) {
    SceneObject* w = wheel.get();
    if (!w) return;
    rb = w->GetComponent<Rigidbody2D>();
    if (!rb) throw DataError(file, "wheel", "the wheel has no Rigidbody2D to spin");
    boosts.clear();
    for (const auto& child : w->children())
      if (auto* slot = child->GetComponent<RewardWheel>()) boosts.emplace_back(slot);
    if (boosts.empty()) throw DataError(file, "wheel", "the wheel has no RewardWheel slots");
  });
  ctx.ReadObject(r, "coins", coins);
  ctx.ReadObject(r, "rewardWindow", rewardWindow);
  ctx.ReadObject(r, "closeButton", closeButton);
  ctx.ReadComponent(r, "priceButton", priceButton);
  ctx.ReadComponent(r, "spinButton", spinButton);
  r.Read("velocity", velocity);
  if (r.Read("stoptime", stoptime) && stoptime < 0) r.FailAt("stoptime", "must not be negative");
  if (r.Read("brake", brake) && brake <= 0) r.FailAt("brake", "must be above 0, or no spin ends");
  if (r.Read("spinPrice", spinPrice)) {
    if (spinPrice.empty()) r.FailAt("spinPrice", "needs at least the free spin");
    for (int32_t p : spinPrice)
      if (p < 0) r.FailAt("spinPrice", "prices must not be negative");
  }
}

void BonusSpin::Awake() {
  RegisterMessage("BuyStartSpin", [this](const std::string&) { BuyStartSpin(); });
}

void BonusSpin::OnEnable() {
  spin = stopspin = spinning_ = false;
  if (SceneObject* w = rewardWindow.get()) w->SetActive(false);
  if (SceneObject* c = closeButton.get()) c->SetActive(true);
  if (ServerTime::dateReceived) {
    Refresh();
  } else {
    if (Button* b = spinButton.get()) b->interactable = false;
    // `this` is the owner key: Refresh drops the subscription on its first call, and OnDisable
    // drops it when the popup closes before the clock answers.
    ServerTime::OnDateReceived.Subscribe([this] { Refresh(); }, this);
  }
}

void BonusSpin::OnDisable() {
  ServerTime::OnDateReceived.UnsubscribeOwner(this);
  // Closed mid-spin (the scene went away): the wheel does not keep turning unseen.
  spin = stopspin = false;
  if (Rigidbody2D* body = rb.get()) body->angularVelocity = 0;
}

// An unanswered clock gives -1 too, so callers treat an unknown time like a window with no spin
// left.
int32_t BonusSpin::NextPrice() const {
  if (!ServerTime::dateReceived) return -1;
  const int32_t used = WheelWindow::Load(ServerTime::Now(), static_cast<int32_t>(spinPrice.size()));
  return WheelWindow::Price(used, spinPrice);
}

void BonusSpin::Refresh() {
  ServerTime::OnDateReceived.UnsubscribeOwner(this);
  const int32_t price = NextPrice();
  if (Button* b = spinButton.get()) b->interactable = price >= 0 && !spinning_;
  if (SceneObject* c = coins.get()) c->SetActive(price > 0);
  if (UIText* t = priceButton.get())
    t->text = price == 0  ? LocalizationManager::GetText(kFreeText, "Free")
              : price > 0 ? std::to_string(price)
                          : LocalizationManager::GetText(kNoSpinText, "Tomorrow");
}

void BonusSpin::BuyStartSpin() {
  if (spinning_) return;
  // Asked again at the press, since the window may have moved on after Refresh wrote the label.
  const int32_t price = NextPrice();
  if (price < 0) return;
  if (price == 0) {
    // The video placement's reward kind: the wheel pays its own prize.
    if (InitScript::Instance) InitScript::Instance->currentReward = RewardsType::FreeAction;
    StartSpin();
  } else if (InitScript::Gems >= price) {
    InitScript::SpendGems(price);
    StartSpin();
  } else {
    MenuReference::Hide(gameObject()->name);
    MenuReference::Show("GemsShop");
  }
}

void BonusSpin::StartSpin() {
  if (spinning_ || !rb) return;
  const int32_t used = WheelWindow::Load(ServerTime::Now(), static_cast<int32_t>(spinPrice.size()));
  // The spin is stored before the wheel turns, so closing the popup midway does not hand it back.
  WheelWindow::StoreStart(used, ServerTime::Now());
  spinning_ = true;
  if (Button* b = spinButton.get()) b->interactable = false;
  if (SceneObject* c = closeButton.get()) c->SetActive(false);
  if (SceneObject* w = rewardWindow.get()) w->SetActive(false);
  Audio::PlayOneShot(kClickSound);
  spin = true;
  rb->angularVelocity = velocity;
  StartCoroutine(Spinning());
}

void BonusSpin::FixedUpdate() {
  Rigidbody2D* body = rb.get();
  if (!body) return;
  // The pointer clicks on each slot border that passes under it.
  if (spinning_ && !boosts.empty()) {
    // Adding half a slot makes `peg` change midway between multiples of the slot angle. With 8
    // slots of 45 degrees, a rotation of 20 gives floor(0.94) = 0 and 23 gives floor(1.01) = 1, so
    // the click falls at 22.5. Floor matters below zero: -23 gives -1, where a bare cast would
    // give 0 and lose a click.
    const float slot = 360.f / static_cast<float>(boosts.size());
    const int peg =
        static_cast<int>(std::floor((body->transform().localRotation + slot / 2) / slot));
    if (peg != lastPeg_) Audio::PlayOneShot(kClickSound);
    lastPeg_ = peg;
  }
  if (spin) {
    body->angularVelocity = velocity;
  } else if (stopspin) {
    // Toward zero whichever way it turns, never past it.
    const float step = brake * Time::fixedDeltaTime;
    const float v = body->angularVelocity;
    // With a brake of 40 and a step of 0.02 s the speed loses 0.8: -600 becomes -599.2, while -0.5
    // becomes exactly 0. Without that cut-off the wheel would swing back and forth around zero.
    body->angularVelocity = std::fabs(v) <= step ? 0.f : v - std::copysign(step, v);
  }
}

// Times the phases and leaves the motion to FixedUpdate. With the default `stoptime` of 1.5 the
// drive lasts between 1.5 and 3.5 seconds.
Routine BonusSpin::Spinning() {
  co_await WaitForSeconds(stoptime + Random::Range(0.f, kRandomDrive));
  spin = false;
  stopspin = true;
  // The prize is read once the wheel stands still, never while it may still turn.
  Ref<Rigidbody2D> body = rb;
  // A body that no longer exists also ends the wait, or the coroutine would hang and `spinning_`
  // would stay set.
  auto stopped = [body] { return !body || body->IsSleeping(); };
  co_await WaitUntil(stopped);
  stopspin = false;
  Award();
}

RewardWheel* BonusSpin::TopSlot() const {
  RewardWheel* best = nullptr;
  float bestY = 0;
  // UI space grows downwards: the top slot has the smallest y.
  for (const auto& ref : boosts) {
    RewardWheel* slot = ref.get();
    if (!slot) continue;
    const float y = slot->transform().position().y;
    // Strictly smaller, so on a tie the earlier child wins.
    if (!best || y < bestY) {
      best = slot;
      bestY = y;
    }
  }
  return best;
}

void BonusSpin::Award() {
  RewardWheel* slot = TopSlot();
  lastPrize_ = slot;
  // With no slot to pay, the spin is still closed below and the popup becomes usable again.
  if (slot) {
    if (slot->type == BoostType::None)
      InitScript::AddGems(slot->count);
    else
      InitScript::BuyBoost(slot->type, 0, slot->count);
  }
  WheelWindow::StoreFinish(ServerTime::Now());
  // Cleared before Refresh, which keeps the spin button off while a spin is under way. OnSpin
  // fires last, so its listeners ask for the next price after the finish has been stored.
  spinning_ = false;
  if (SceneObject* c = closeButton.get()) c->SetActive(true);
  if (SceneObject* w = rewardWindow.get()) {
    w->SetActive(true);
    if (auto* icon = w->GetComponent<RewardIcon>(); icon && slot) icon->SetWheelReward(*slot);
  }
  Refresh();
  OnSpin.Invoke();
}

}  // namespace cascade
