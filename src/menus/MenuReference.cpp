/*
 * Finds popups by name and switches them on and off for the rest of the game, through one live
 * instance held in THIS. Awake publishes that instance and hides the children, then Start links
 * the boost shop built by the game screen. From then on Update routes the escape key and
 * LateUpdate adjusts the draw order of the boost shop's canvas. Show and Hide record the requested
 * name even when there is no instance, so they can be called in a session without menus.
 */
#include "menus/MenuReference.h"

#include <algorithm>

#include "boosts/BoostIcon.h"
#include "boosts/BoostShop.h"
#include "core/LevelManager.h"
#include "menus/AnimationEventManager.h"
#include "menus/PimScript.h"
#include "menus/PreFailed.h"
#include "platform/Audio.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/UI.h"

namespace cascade {
namespace {

/// Popups that manage their own showing.
bool KeptOnCreation(const std::string& name) {
  return name == "SettingsButton" || name == "Tutorials" || name == "Orientations" ||
         name == "TutorialManager" || name.find("Rate") != std::string::npos;
}

}  // namespace

// Clears THIS only if it still points here, so a newer registry that has taken over stays
// reachable.
MenuReference::~MenuReference() {
  if (THIS == this) THIS = nullptr;
}

void MenuReference::Read(RecordReader& r, TemplateContext& ctx) {
  ctx.ReadObject(r, "PrePlay", PrePlay);
  ctx.ReadObject(r, "PreCompleteBanner", PreCompleteBanner);
  ctx.ReadObject(r, "MenuPlay", MenuPlay);
  ctx.ReadObject(r, "MenuComplete", MenuComplete);
  ctx.ReadObject(r, "MenuFailed", MenuFailed);
  ctx.ReadObject(r, "PreFailed", PreFailed);
  ctx.ReadObject(r, "BonusSpin", BonusSpin);
  ctx.ReadObject(r, "BoostShop", BoostShop);
  ctx.ReadObject(r, "LiveShop", LiveShop);
  ctx.ReadObject(r, "GemsShop", GemsShop);
  ctx.ReadObject(r, "Reward", Reward);
  ctx.ReadObject(r, "Daily", Daily);
  ctx.ReadObject(r, "Tutorials", Tutorials);
  ctx.ReadObject(r, "Settings", Settings);
  ctx.ReadComponent(r, "pim", pim);
  ctx.ReadComponent(r, "pimGame", pimGame);
}

void MenuReference::Awake() {
  THIS = this;
  // The children are copied to a plain list first, so the loop does not depend on the child list
  // staying unchanged while SetActive runs.
  std::vector<SceneObject*> children;
  for (const auto& child : gameObject()->children()) children.push_back(child.get());
  for (SceneObject* child : children)
    if (!KeptOnCreation(child->name)) child->SetActive(false);
  if (PimScript* p = pimGame.get()) p->setNeedAutoAnimation(true);
  // The mixer follows the stored switches from the first frame on.
  for (const char* key : {"Sound", "Music"}) {
    // A switch that was never stored counts as 1. The min caps the mixer level at zero: a stored 1
    // gives 0, while a stored -80 passes through as -80.
    const int32_t level = PlayerPrefs::HasKey(key) ? PlayerPrefs::GetInt(key) : 1;
    Audio::SetFloat(key == std::string("Sound") ? "SoundVolume" : "MusicVolume",
                    static_cast<float>(std::min(level, 0)));
  }
}

void MenuReference::Start() {
  // The boost purchase popup belongs to the game screen, which builds it in code.
  if (!BoostShop && BoostIcon::BoostShop) BoostShop = BoostIcon::BoostShop->gameObject();
  // The gem shop takes the purchase popup's place: they sit on different canvases.
  BoostShop::OpenGemsShop = [] {
    Hide("BoostShop");
    Show("GemsShop");
  };
  // Remembers the canvas order found at start, which LateUpdate puts back whenever the shop is
  // closed.
  if (BoostShop && BoostShop->parent())
    if (auto* canvas = BoostShop->parent()->GetComponent<Canvas>())
      boostShopCanvasOrder_ = canvas->sortingOrder;
}

void MenuReference::LateUpdate() {
  // The purchase popup, opened from the level-start menu, is drawn over the menus while open.
  SceneObject* shop = BoostShop.get();
  Canvas* canvas = shop && shop->parent() ? shop->parent()->GetComponent<Canvas>() : nullptr;
  const Canvas* own = GetComponent<Canvas>();
  if (!canvas || !own) return;
  // With a remembered order of 1 and the menus at 10, an open shop gets max(1, 11) = 11 and a
  // closed one returns to 1. A remembered order already above the menus is kept.
  canvas->sortingOrder = shop->activeInHierarchy()
                             ? std::max(boostShopCanvasOrder_, own->sortingOrder + 1)
                             : boostShopCanvasOrder_;
}

void MenuReference::OnDestroy() {
  if (THIS == this) {
    THIS = nullptr;
    // Drops the hook that Start installed. This stays inside the THIS check because a newer
    // registry may have set its own.
    BoostShop::OpenGemsShop = nullptr;
  }
}

SceneObject* MenuReference::Popup(const std::string& name) {
  MenuReference* m = THIS;
  if (!m) return nullptr;
  const std::pair<const char*, Ref<SceneObject>*> fields[] = {
      {"PrePlay", &m->PrePlay},       {"PreCompleteBanner", &m->PreCompleteBanner},
      {"MenuPlay", &m->MenuPlay},     {"MenuComplete", &m->MenuComplete},
      {"MenuFailed", &m->MenuFailed}, {"PreFailed", &m->PreFailed},
      {"BonusSpin", &m->BonusSpin},   {"BoostShop", &m->BoostShop},
      {"LiveShop", &m->LiveShop},     {"GemsShop", &m->GemsShop},
      {"Reward", &m->Reward},         {"Daily", &m->Daily},
      {"Tutorials", &m->Tutorials},   {"Settings", &m->Settings}};
  // A registered reference wins over a child of the same name. One that yields null falls through
  // to Find, so a popup can also be reached without being listed here.
  for (const auto& [field, ref] : fields)
    if (name == field && ref->get()) return ref->get();
  return m->gameObject()->Find(name);
}

bool MenuReference::IsOpen(const std::string& name) {
  const SceneObject* popup = Popup(name);
  return popup && popup->activeInHierarchy();
}

void MenuReference::Show(const std::string& name) {
  // Recorded before the lookup, so a request counts even when no popup is found.
  shown.push_back(name);
  if (SceneObject* popup = Popup(name)) {
    popup->SetActive(true);
    return;
  }
  // Warns only when a registry exists but lacks the popup; without any registry the absence is
  // expected.
  if (THIS) Log::Warning("menus", "no popup \"" + name + "\" on the menu canvas");
  // No popup to lead the level on: it moves on at once rather than stand still.
  LevelManager* lm = LevelManager::THIS;
  if (!lm) return;
  if (name == "PrePlay") lm->SetGameStatus(GameState::Tutorial);
  if (name == "PreFailed") lm->SetGameStatus(GameState::GameOver);
}

void MenuReference::Hide(const std::string& name) {
  hidden.push_back(name);
  if (SceneObject* popup = Popup(name)) popup->SetActive(false);
}

PreFailed* MenuReference::PreFailedOffer() {
  SceneObject* popup = Popup("PreFailed");
  // The member PreFailed hides the class of that name in this scope, so the template argument
  // needs the cascade:: qualifier.
  return popup ? popup->GetComponent<cascade::PreFailed>() : nullptr;
}

void MenuReference::Update() {
  if (Input::GetKeyUp(KeyCode::Escape)) BackKey();
}

void MenuReference::BackKey() {
  SceneObject* root = gameObject();
  // Walks from the last child to the first, as the last counts as topmost. Testing i-- > 0 keeps
  // the unsigned index from wrapping and skips the loop when there are no children.
  for (size_t i = root->childCount(); i-- > 0;) {
    SceneObject* child = root->GetChild(i);
    if (!child->activeInHierarchy()) continue;
    if (auto* menu = child->GetComponent<AnimationEventManager>()) {
      menu->OnBackKey();
      return;
    }
  }
  // Reached only when no open child has a menu controller. The boost shop may sit on another
  // canvas, where the loop above does not see it.
  if (BoostShop && BoostShop->activeInHierarchy()) {
    if (auto* shop = BoostShop->GetComponent<cascade::BoostShop>()) shop->Close();
    return;
  }
  const GameState state = LevelManager::GetGameStatus();
  if (state == GameState::Playing)
    Show("MenuPause");
  else if (state == GameState::Map && LevelManager::THIS)
    Show("Settings");
}

}  // namespace cascade
