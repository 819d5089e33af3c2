/*
 * Copies the life count, gem count and life timer into labels every frame and opens popups from
 * button messages. Each opener first checks that none of a fixed list of popups is open, then
 * plays the click and asks MenuReference to show its popup by name.
 */
#include "menus/MapBar.h"

#include <string>

#include "economy/InitScript.h"
#include "economy/LIFESAddCounter.h"
#include "menus/MenuReference.h"
#include "platform/Audio.h"
#include "platform/Record.h"
#include "platform/Template.h"
#include "platform/UI.h"

namespace cascade {
namespace {

constexpr const char* kClickSound = "click";

/// A popup is already up: the map's buttons wait for it to close, as level clicks do.
bool MenuOpen() {
  // IsOpen answers false for a popup it cannot find, so a name absent from the canvas does not
  // block the buttons. A new popup that should block them has to be added to this list.
  for (const char* popup : {"MenuPlay", "GemsShop", "LiveShop", "BoostShop", "Settings", "Reward",
                            "Daily", "BonusSpin"})
    if (MenuReference::IsOpen(popup)) return true;
  return false;
}

}  // namespace

void MapBar::Read(RecordReader& r, TemplateContext& ctx) {
  ctx.ReadComponent(r, "lives", lives);
  ctx.ReadComponent(r, "timer", timer);
  ctx.ReadComponent(r, "gems", gems);
}

void MapBar::Awake() {
  RegisterMessage("OpenLifeShop", [](const std::string&) { OpenLifeShop(); });
  RegisterMessage("OpenGemsShop", [](const std::string&) { OpenGemsShop(); });
  RegisterMessage("OpenSettings", [](const std::string&) { OpenSettings(); });
  RegisterMessage("OpenDaily", [](const std::string&) { OpenDaily(); });
  RegisterMessage("OpenWheel", [](const std::string&) { OpenWheel(); });
}

// Polls the counts, so code that spends a life or a gem need not notify the bar. An unset label is
// skipped.
void MapBar::LateUpdate() {
  const int32_t life = InitScript::GetLife();
  if (UIText* t = lives.get()) t->text = std::to_string(life);
  if (UIText* t = gems.get()) t->text = std::to_string(InitScript::Gems);
  if (UIText* t = timer.get())
    t->text = LIFESAddCounter::TimerText(InitScript::RestLifeTimer, life >= InitScript::CapOfLife,
                                         InitScript::TimerHasHours());
}

void MapBar::OpenLifeShop() {
  // If the cap were 5, a count of 4 would open the shop, while 5 or more returns before the click
  // sound.
  if (MenuOpen() || InitScript::GetLife() >= InitScript::CapOfLife) return;
  Audio::PlayOneShot(kClickSound);
  MenuReference::Show("LiveShop");
}

void MapBar::OpenGemsShop() {
  if (MenuOpen()) return;
  Audio::PlayOneShot(kClickSound);
  MenuReference::Show("GemsShop");
}

void MapBar::OpenSettings() {
  if (MenuOpen()) return;
  Audio::PlayOneShot(kClickSound);
  MenuReference::Show("Settings");
}

void MapBar::OpenDaily() {
  if (MenuOpen()) return;
  Audio::PlayOneShot(kClickSound);
  MenuReference::Show("Daily");
}

void MapBar::OpenWheel() {
  if (MenuOpen()) return;
  Audio::PlayOneShot(kClickSound);
  MenuReference::Show("BonusSpin");
}

}  // namespace cascade
