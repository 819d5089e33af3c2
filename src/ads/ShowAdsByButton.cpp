/*
 * Turns a button press into a rewarded video and the authored calls that follow it. Read binds
 * those calls to OnRewaredeShown, Awake registers the click message, and OnEnable may hide the
 * button until the ad manager reports a video ready. ShowRewardedAd subscribes to the manager's
 * static event and requests the video; RewardedShown drops that subscription and runs the bound
 * calls.
 */
#include "ads/ShowAdsByButton.h"

#include <memory>

#include "ads/AdsManager.h"
#include "platform/Record.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/UI.h"
#include "platform/World.h"

namespace cascade {

namespace {

struct AuthoredCall {
  std::string target, method, arg;
  void Read(RecordReader& r) {
    r.Read("target", target);
    if (!r.Read("method", method) || method.empty()) r.FailAt("method", "missing");
    r.Read("arg", arg);
  }
};

}  // namespace

void ShowAdsByButton::Read(RecordReader& r, TemplateContext& ctx) {
  ReadEnumField(r, "placement", placement, {"GetLifes", "GetGems", "GetGoOn", "FreeAction"});
  r.Read("checkRewardedAvailable", checkRewardedAvailable);
  std::vector<AuthoredCall> calls;
  if (!r.Read("OnRewaredeShown", calls)) return;
  for (size_t i = 0; i < calls.size(); ++i) {
    const AuthoredCall& call = calls[i];
    // "/GameController/Economy" is searched as "GameController/Economy" each time the event fires,
    // and the call is skipped when nothing is found.
    if (!call.target.empty() && call.target.front() == '/') {
      const std::string path = call.target.substr(1);
      OnRewaredeShown.Subscribe([path, call] {
        if (SceneObject* o = World::Current().Find(path)) o->SendMessage(call.method, call.arg);
      });
      continue;
    }
    const std::string file = r.file();
    // Kept as strings so that the deferred lookup can name the faulty entry without the reader;
    // the second entry ends in "OnRewaredeShown[1].target".
    const std::string field =
        JoinFieldPath(r.path(), "OnRewaredeShown[" + std::to_string(i) + "]") + ".target";
    // Shared by two lambdas: the deferred one stores the resolved object, the event handler reads
    // it later and skips the call if the reference is empty.
    auto target = std::make_shared<Ref<SceneObject>>();
    ctx.Later([target, call, file, field](SceneObject* root) {
      SceneObject* o = TemplateContext::Resolve(root, call.target);
      if (!o) throw DataError(file, field, "no object at \"" + call.target + "\"");
      *target = o;
    });
    OnRewaredeShown.Subscribe([target, call] {
      if (SceneObject* o = target->get()) o->SendMessage(call.method, call.arg);
    });
  }
}

void ShowAdsByButton::Awake() {
  CanvasGroup* group = GetComponent<CanvasGroup>();
  if (!group) group = gameObject()->AddComponent<CanvasGroup>();
  canvasGroup = group;
  RegisterMessage(kClickMethod, [this](const std::string&) { ShowRewardedAd(); });
}

void ShowAdsByButton::OnEnable() {
  Show(true);
  if (checkRewardedAvailable && ClickShowsRewarded()) {
    // Readiness is not tested here; WaitForRewarded does that and shows the button again.
    Show(false);
    StartCoroutine(WaitForRewarded(this));
  }
}

void ShowAdsByButton::OnDestroy() {
  // The subscribed lambda captures this, so it must not outlive the component.
  AdsManager::OnRewardedShown.UnsubscribeOwner(this);
}

bool ShowAdsByButton::ClickShowsRewarded() const {
  const Button* button = GetComponent<Button>();
  return button && !button->authoredMethods.empty() &&
         button->authoredMethods.front() == kClickMethod;
}

// Hides through the CanvasGroup and leaves the object active, because an inactive host could not
// run the WaitForRewarded routine.
void ShowAdsByButton::Show(bool on) {
  if (CanvasGroup* group = canvasGroup.get()) {
    group->alpha = on ? 1.f : 0.f;
    group->interactable = on;
    group->blocksRaycasts = on;
  }
}

Routine ShowAdsByButton::WaitForRewarded(ShowAdsByButton* self) {
  co_await WaitUntil([] { return AdsManager::THIS && AdsManager::THIS->GetRewardedReady(); });
  self->Show(true);
}

void ShowAdsByButton::ShowRewardedAd() {
  if (InitScript* economy = InitScript::Instance) economy->currentReward = placement;
  // One subscription however often the button is pressed: one video, one reward.
  if (!subscribed_) {
    subscribed_ = true;
    AdsManager::OnRewardedShown.Subscribe([this] { RewardedShown(); }, this);
  }
  if (AdsManager::THIS) AdsManager::THIS->ShowRewardedAds();
}

void ShowAdsByButton::RewardedShown() {
  AdsManager::OnRewardedShown.UnsubscribeOwner(this);
  subscribed_ = false;
  // Set again because currentReward is shared and may have changed while the video played.
  if (InitScript* economy = InitScript::Instance) economy->currentReward = placement;
  OnRewaredeShown();
}

}  // namespace cascade
