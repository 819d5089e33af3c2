/*
 * Decides whether the map's wheel button shows by asking the popup's BonusSpin for its next price.
 * The check runs at start, on enabling, when the server clock answers, after a finished spin and
 * every 30 frames.
 */
#include "rewards/BonusSpinButton.h"

#include "economy/ServerTime.h"
#include "menus/MenuReference.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "rewards/BonusSpin.h"

namespace cascade {
namespace {
// The window can close while the map is up; a look twice a second is enough to notice.
constexpr int kCheckEveryFrames = 30;
}  // namespace

void BonusSpinButton::Read(RecordReader& r, TemplateContext& ctx) {
  ctx.ReadObject(r, "spin", spin);
  ctx.ReadObject(r, "button", button);
}

BonusSpin* BonusSpinButton::Wheel() {
  SceneObject* popup = spin ? spin.get() : MenuReference::Popup("BonusSpin");
  return popup ? popup->GetComponent<BonusSpin>() : nullptr;
}

// Subscribes once per wheel. Update repeats the call because the popup may turn up, or be
// replaced, after Start.
void BonusSpinButton::Hook() {
  BonusSpin* wheel = Wheel();
  if (!wheel || hooked_.get() == wheel) return;
  wheel->OnSpin.Subscribe([this] { OnSpin(); }, this);
  hooked_ = wheel;
}

void BonusSpinButton::Start() {
  Hook();
  SpinCheck();
}

void BonusSpinButton::OnEnable() {
  if (ServerTime::dateReceived)
    SpinCheck();
  else
    ServerTime::OnDateReceived.Subscribe([this] { SpinCheck(); }, this);
}

void BonusSpinButton::OnDisable() {
  ServerTime::OnDateReceived.UnsubscribeOwner(this);
}

void BonusSpinButton::Update() {
  if (++frames_ < kCheckEveryFrames) return;
  frames_ = 0;
  Hook();
  SpinCheck();
}

void BonusSpinButton::OnDestroy() {
  // The subscribed lambda holds `this`, so it must not outlive the button.
  if (BonusSpin* wheel = hooked_.get()) wheel->OnSpin.UnsubscribeOwner(this);
}

void BonusSpinButton::OnClick() {
  MenuReference::Show("BonusSpin");
}

void BonusSpinButton::OnSpin() {
  SpinCheck();
}

void BonusSpinButton::SpinCheck() {
  SceneObject* b = button.get();
  if (!b) return;
  BonusSpin* wheel = Wheel();
  const bool left = wheel && wheel->NextPrice() >= 0;
  // Switched on a change alone, since the check keeps repeating.
  if (b->activeSelf() != left) b->SetActive(left);
}

}  // namespace cascade
