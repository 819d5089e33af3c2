/*
 * Runs the map's video button, from its delayed "show" trigger to the payment of gems. OnEnable
 * makes the button clickable and starts the delay; ShowVideoAds subscribes once to the ad
 * manager's static event and requests a video. When that event fires, the handler unsubscribes and
 * calls the economy's ShowReward.
 */
#include "ads/VideoButtonMap.h"

#include "ads/AdsManager.h"
#include "economy/InitScript.h"
#include "platform/Animator.h"
#include "platform/Record.h"
#include "platform/Template.h"
#include "platform/UI.h"

namespace cascade {

void VideoButtonMap::Read(RecordReader& r, TemplateContext& ctx) {
  ctx.ReadComponent(r, "anim", anim);
  ctx.ReadComponent(r, "button", button);
}

void VideoButtonMap::Awake() {
  // Only a reference still empty after the template was read falls back to this object's own
  // component.
  if (!anim) anim = GetComponent<Animator>();
  if (!button) button = GetComponent<Button>();
  RegisterMessage("ShowVideoAds", [this](const std::string&) { ShowVideoAds(); });
  RegisterMessage("Hide", [this](const std::string&) { Hide(); });
}

void VideoButtonMap::OnEnable() {
  if (Button* b = button.get()) b->interactable = true;
  StartCoroutine(ShowLater(this));
}

void VideoButtonMap::OnDestroy() {
  // The handler captures this, so it must be gone before the component is.
  AdsManager::OnRewardedShown.UnsubscribeOwner(this);
}

Routine VideoButtonMap::ShowLater(VideoButtonMap* self) {
  co_await WaitForSeconds(kShowDelay);
  if (Animator* a = self->anim.get()) a->SetTrigger("show");
}

void VideoButtonMap::ShowVideoAds() {
  if (InitScript* economy = InitScript::Instance) economy->currentReward = RewardsType::GetGems;
  // The watched video is what pays: without this the gems would never arrive.
  if (!subscribed_) {
    subscribed_ = true;
    AdsManager::OnRewardedShown.Subscribe(
        [this] {
          AdsManager::OnRewardedShown.UnsubscribeOwner(this);
          subscribed_ = false;
          // ShowReward takes no argument here, so the shared currentReward is set again just
          // before the call in case it changed meanwhile.
          if (InitScript* economy = InitScript::Instance)
            economy->currentReward = RewardsType::GetGems;
          InitScript::ShowReward();
        },
        this);
  }
  if (AdsManager::THIS) AdsManager::THIS->ShowRewardedAds();
}

void VideoButtonMap::Hide() {
  if (Button* b = button.get()) b->interactable = false;
}

}  // namespace cascade
