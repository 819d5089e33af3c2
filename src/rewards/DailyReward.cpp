/*
 * Shows the daily row and pays its current card. Enabling the popup runs DayCheck, at once or when
 * the server clock answers; it takes the state from DailyStreak, keeps `due` and `currentDay`, and
 * marks the cards and texts from them. Ok relies on those two fields, so a claim pays the card
 * that was marked when the popup opened.
 */
#include "rewards/DailyReward.h"

#include <string>

#include "economy/InitScript.h"
#include "economy/ServerTime.h"
#include "localization/LocalizationManager.h"
#include "localization/TextIndex.h"
#include "menus/MenuReference.h"
#include "platform/Record.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/UI.h"
#include "rewards/DailyStreak.h"
#include "rewards/DayReward.h"

namespace cascade {
namespace {
constexpr int32_t kTextDue = TextIndex::DailyDue, kTextTomorrow = TextIndex::DailyTomorrow,
                  kTextCollect = TextIndex::DailyCollect, kTextOk = TextIndex::DailyOk,
                  kTextGot = TextIndex::DailyGot;
}

void DailyReward::Read(RecordReader& r, TemplateContext& ctx) {
  std::vector<std::string> paths;
  if (r.Read("days", paths)) {
    if (paths.empty()) r.FailAt("days", "needs at least one card");
    // Sized before the deferred lookups run, because each of them writes its own index once the
    // tree is built.
    days.resize(paths.size());
    const std::string file = r.file();
    for (size_t i = 0; i < paths.size(); ++i) {
      const std::string path = paths[i];
      const std::string field = "days[" + std::to_string(i) + "]";
      ctx.Later([this, i, path, file, field](SceneObject* root) {
        SceneObject* o = TemplateContext::Resolve(root, path);
        DayReward* card = o ? o->GetComponent<DayReward>() : nullptr;
        if (!card) throw DataError(file, field, "\"" + path + "\" is no day card");
        days[i] = card;
      });
    }
  }
  ctx.ReadComponent(r, "description", description);
  ctx.ReadComponent(r, "okLabel", okLabel);
}

void DailyReward::Awake() {
  RegisterMessage("Ok", [this](const std::string&) { Ok(); });
}

void DailyReward::OnEnable() {
  // Cleared until DayCheck has run, so a value left from an earlier showing cannot be claimed.
  due = false;
  if (ServerTime::dateReceived)
    DayCheck();
  else
    ServerTime::OnDateReceived.Subscribe([this] { DayCheck(); }, this);
}

void DailyReward::OnDisable() {
  ServerTime::OnDateReceived.UnsubscribeOwner(this);
}

void DailyReward::DayCheck() {
  ServerTime::OnDateReceived.UnsubscribeOwner(this);
  const auto check = DailyStreak::Load(ServerTime::Now(), static_cast<int32_t>(days.size()));
  due = check.due;
  currentDay = check.currentDay;
  for (size_t i = 0; i < days.size(); ++i) {
    DayReward* card = days[i].get();
    if (!card) continue;
    const auto at = static_cast<int32_t>(i);
    // With 7 cards, card 2 paid yesterday: `passedDays` and `currentDay` are both 3, so cards 0 to
    // 2 are passed, 3 is current and 4 to 6 lie ahead. After card 3 is claimed today, `passedDays`
    // is 4 and card 4 stays ahead, because nothing is due.
    card->SetMark(at < check.passedDays     ? DayReward::Mark::Passed
                  : due && at == currentDay ? DayReward::Mark::Current
                                            : DayReward::Mark::Ahead);
  }
  if (UIText* t = description.get())
    t->text = due ? LocalizationManager::GetText(kTextDue, "Here are your gems for today!")
                  : LocalizationManager::GetText(kTextTomorrow, "Come back tomorrow for more!");
  if (UIText* t = okLabel.get())
    t->text = due ? LocalizationManager::GetText(kTextCollect, "Collect")
                  : LocalizationManager::GetText(kTextOk, "OK");
}

void DailyReward::Ok() {
  lastPaid_ = 0;
  // Before the clock answers nothing is known to be due; a second press finds it paid.
  if (due && ServerTime::dateReceived && currentDay < static_cast<int32_t>(days.size())) {
    due = false;
    DayReward* card = days[static_cast<size_t>(currentDay)].get();
    const int32_t amount = card ? card->Amount() : 0;
    // The claim is stored before the gems are added, so an interruption between the two cannot
    // lead to a second payout for the same day.
    DailyStreak::StoreClaim(currentDay, ServerTime::Now());
    InitScript::AddGems(amount);
    lastPaid_ = amount;
    if (UIText* t = description.get())
      t->text = LocalizationManager::GetText(kTextGot, "You got") + " " + std::to_string(amount);
  }
  // Reached whether or not a card was paid, so the button also serves as plain close.
  MenuReference::Hide(gameObject()->name);
}

}  // namespace cascade
