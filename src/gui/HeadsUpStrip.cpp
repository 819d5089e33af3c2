#include "gui/HeadsUpStrip.h"

#include <iterator>

#include "boosts/BoostIcon.h"
#include "boosts/BoostShop.h"
#include "boosts/BoostTexts.h"
#include "core/LevelManager.h"
#include "core/OrientationGameCameraHandle.h"
#include "economy/InitScript.h"
#include "gui/ProgressBarScript.h"
#include "gui/ScreenCounter.h"
#include "gui/UIElement.h"
#include "level/LevelData.h"
#include "localization/LocalizationManager.h"
#include "localization/TextIndex.h"
#include "menus/MenuReference.h"
#include "platform/Camera.h"
#include "platform/Record.h"
#include "platform/SceneObject.h"
#include "platform/Sprite.h"
#include "platform/UI.h"
#include "platform/World.h"
#include "targets/TargetCounter.h"
#include "targets/TargetGUI.h"

namespace cascade {
namespace {

constexpr float kBarHeight = 150;
constexpr float kMargin = 16;
const Color kCaption{0.78f, 0.86f, 1.0f, 1};
const Color kValue{1, 1, 1, 1};
const Color kOutline{0.05f, 0.08f, 0.2f, 0.9f};
constexpr float kBoostSize = 112;
constexpr float kPauseSize = 76;
constexpr float kTargetSpacing = 64;
// The boost row's height and its centre's height above the screen's bottom edge.
constexpr float kBoostRowHeight = kBoostSize + 40;
constexpr float kBoostRowLift = kMargin + kBoostSize / 2 + 40;
// Screen rows under the strip: the targets' words, then the score bar with its stars.
constexpr float kRibbonY = kMargin + kBarHeight + 26;
constexpr float kProgressY = kMargin + kBarHeight + 74;
constexpr float kProgressStars = 40;
// The board keeps this far from the panels above and below it.
constexpr float kBoardGap = 8;

/// What the game screen sells: three units a purchase.
struct BoostOffer {
  BoostType type;
  const char* label;
  const char* name;
  const char* description;
  int32_t price;
};
constexpr BoostOffer kOffers[] = {
    {BoostType::ExtraMoves, "+5", "Extra moves", "Five more moves, at once.", 30},
    {BoostType::Packages, "PKG", "Packages", "Two pieces become packages at the start.", 40},
    {BoostType::Stripes, "STR", "Stripes", "Two pieces become striped at the start.", 40},
    {BoostType::ExtraTime, "+30", "Extra time", "Thirty more seconds, at once.", 30},
    {BoostType::Bomb, "BOMB", "Bomb", "Tap a piece to destroy it.", 25},
    {BoostType::MulticolorCandy, "MC", "Colour bomb", "A colour bomb on the start board.", 50},
    {BoostType::FreeMove, "FREE", "Free move", "Your next move costs nothing.", 25},
    {BoostType::ExplodeArea, "AREA", "Blast", "Tap a piece to blast it and its eight neighbours.",
     35},
    {BoostType::Marmalade, "MAR", "Marmalade", "A marmalade piece on the start board.", 45},
};
/// The in-game kinds on the row; the session shows one of the two limit kinds per level.
constexpr BoostType kRow[] = {BoostType::ExtraMoves, BoostType::ExtraTime, BoostType::FreeMove,
                              BoostType::Bomb, BoostType::ExplodeArea};

UIImage* Panel(SceneObject* o, const std::string& sprite, const Color& color, bool hit) {
  auto* img = o->AddComponent<UIImage>();
  img->sprite = Sprites::Get(sprite);
  img->type = ImageType::Sliced;
  img->color = color;
  img->raycastTarget = hit;
  return img;
}

}  // namespace

void HeadsUpStrip::Read(RecordReader& r, TemplateContext&) {
  r.Read("maxTargets", maxTargets);
}

UIText* HeadsUpStrip::Label(SceneObject* parent, const std::string& name, float x, float y, float w,
                            int size, bool bold) {
  auto* text =
      UIElement(parent, name, {x, y}, {w, static_cast<float>(size) * 1.4f})->AddComponent<UIText>();
  text->fontSize = size;
  text->bold = bold;
  text->outlineColor = kOutline;
  text->outlineWidth = bold ? 3 : 0;
  text->color = bold ? kValue : kCaption;
  return text;
}

void HeadsUpStrip::Awake() {
  SceneObject* root = gameObject();
  root->AddComponent<Canvas>()->sortingOrder = 5;
  const float w = static_cast<float>(Screen::width);
  SceneObject* bar =
      UIElement(root, "Bar", {w / 2, kMargin + kBarHeight / 2}, {w - 2 * kMargin, kBarHeight});
  bar_ = bar;
  auto* panel = bar->AddComponent<UIImage>();
  panel->sprite = Sprites::Get("panel");
  panel->type = ImageType::Sliced;
  panel->color = {0.55f, 0.62f, 0.95f, 0.95f};
  panel->raycastTarget = false;

  // Positions are relative to the bar's centre. The numbers are screen counters named after
  // what they show.
  const float left = -(w - 2 * kMargin) / 2;
  // Room for the longer words of other languages.
  Caption(Label(bar, "LevelCaption", left + 70, -38, 140, 24, false), TextIndex::LevelCaption,
          "Level");
  Label(bar, "Level", left + 165, -38, 90, 30, true)->gameObject()->AddComponent<ScreenCounter>();
  limitCaption_ = Label(bar, "LimitCaption", left + 100, 12, 160, 22, false);
  Label(bar, "Limit", left + 100, 46, 260, 44, true)->gameObject()->AddComponent<ScreenCounter>();
  Caption(Label(bar, "ScoreCaption", left + 260, 12, 180, 22, false), TextIndex::ScoreCaption,
          "Score");
  Label(bar, "Score", left + 260, 46, 180, 36, true)->gameObject()->AddComponent<ScreenCounter>();

  // The pause button closes the strip on the right; the targets stand between it and the score.
  const float right = (w - 2 * kMargin) / 2;
  SceneObject* pause =
      UIElement(bar, "Pause", {right - 10 - kPauseSize / 2, 0}, {kPauseSize, kPauseSize});
  auto* pauseImage = pause->AddComponent<UIImage>();
  pauseImage->sprite = Sprites::Get("pause");
  pauseImage->preserveAspect = true;
  pause->AddComponent<Button>()->onClick.Subscribe([] { MenuReference::Show("MenuPause"); });
  SceneObject* slots = UIElement(bar, "Targets", {123, 0}, {kTargetSpacing * 4, kBarHeight});
  targets_ = slots;
  // What the targets ask, in words, on a ribbon just below the strip.
  UIText* description =
      Label(bar, "TargetDescription", 0, kRibbonY - kMargin - kBarHeight / 2, w - 80, 26, true);
  description->color = kCaption;
  for (int i = 0; i < maxTargets; ++i) {
    SceneObject* slot = UIElement(slots, "Target" + std::to_string(i), {0, -14}, {56, 56});
    auto* gui = slot->AddComponent<TargetGUI>();
    auto* icon = slot->AddComponent<UIImage>();
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    gui->image = icon;
    gui->text = Label(slot, "Count", 0, 58, 96, 28, true);
    for (const char* mark : {"Check", "Uncheck"}) {
      SceneObject* o = UIElement(slot, mark, {22, 22}, {34, 34});
      auto* img = o->AddComponent<UIImage>();
      img->sprite = Sprites::Get(mark == std::string("Check") ? "tick" : "cross");
      img->raycastTarget = false;
      o->SetActive(false);
      (mark == std::string("Check") ? gui->check : gui->uncheck) = o;
    }
  }
  slots->AddComponent<TargetGUIGroup>()->description = description;
  // The score bar, under the ribbon.
  SceneObject* progress = UIElement(bar, "ProgressBar", {0, kProgressY - kMargin - kBarHeight / 2},
                                    {w - 160, kProgressStars});
  progress->AddComponent<ProgressBarScript>()->width = w - 160;
  BuildBoostRow();
  BuildBoostShop();  // drawn over the row
  // Known before a level starts, which shows the one limit boost of its kind.
  if (LevelManager* lm = LevelManager::THIS; lm && lm->InGameBoosts.empty())
    lm->InGameBoosts = boostButtons_;
  completeWord_ = Banner("CompleteWord", "Complete!", {1, 0.85f, 0.3f, 1});
  Caption(completeWord_->GetComponentInChildren<UIText>(true), TextIndex::CompleteBanner,
          "Complete!");
  failedWord_ = Banner("FailedWord", "Out of moves", {1, 0.45f, 0.4f, 1});
}

void HeadsUpStrip::BuildBoostRow() {
  const float w = static_cast<float>(Screen::width);
  const float h = static_cast<float>(Screen::height);
  const float gap = 24;
  const int shown = static_cast<int>(std::size(kRow)) - 1;  // one of the two limit kinds
  SceneObject* row = UIElement(gameObject(), "Boosts", {w / 2, h - kBoostRowLift},
                               {w - 2 * kMargin, kBoostRowHeight});
  boostRow_ = row;
  int slot = 0;
  for (BoostType type : kRow) {
    // Extra moves and extra time share the first slot.
    const int at = type == BoostType::ExtraTime ? 0 : slot++;
    const float x =
        (static_cast<float>(at) - static_cast<float>(shown - 1) / 2) * (kBoostSize + gap);
    SceneObject* o = UIElement(row, ToString(type), {x, 0}, {kBoostSize, kBoostSize});
    Panel(o, "button", {1, 0.85f, 0.55f, 1}, true);
    SceneObject* indicator = UIElement(o, "Indicator", {0, 0}, {kBoostSize, kBoostSize});
    const BoostOffer& offer = kOffers[static_cast<int>(type)];
    Caption(Label(indicator, "Label", 0, -6, kBoostSize, 26, true),
            TextIndex::BoostShortLabel + static_cast<int32_t>(type), offer.label);
    SceneObject* plus = UIElement(o, "Plus", {kBoostSize / 2 - 14, -kBoostSize / 2 + 14}, {40, 40});
    Panel(plus, "panel", {0.3f, 0.8f, 0.35f, 1}, false);
    Label(plus, "Text", 0, 0, 40, 30, true)->text = "+";
    SceneObject* counter =
        UIElement(o, "Counter", {kBoostSize / 2 - 14, -kBoostSize / 2 + 14}, {40, 40});
    Panel(counter, "panel", {0.85f, 0.2f, 0.3f, 1}, false);
    UIText* count = Label(counter, "Count", 0, 0, 40, 24, true);
    SceneObject* check = UIElement(o, "Check", {0, kBoostSize / 2 - 16}, {40, 40});
    check->AddComponent<UIImage>()->sprite = Sprites::Get("tick");
    check->SetActive(false);
    SceneObject* lock = UIElement(o, "Lock", {0, 0}, {kBoostSize, kBoostSize});
    Panel(lock, "panel", {0.1f, 0.1f, 0.15f, 0.6f}, false);
    lock->SetActive(false);
    Caption(Label(o, "Name", 0, kBoostSize / 2 + 18, kBoostSize + gap, 20, false),
            TextIndex::BoostName + static_cast<int32_t>(type), BoostBuiltInName(type));

    auto* icon = o->AddComponent<BoostIcon>();
    icon->type = type;
    icon->boostCount = count;
    icon->plus = plus;
    icon->counter = counter;
    icon->check = check;
    icon->Lock = lock;
    icon->Indicator = indicator;
    Ref<BoostIcon> ref(icon);
    o->AddComponent<Button>()->onClick.Subscribe([ref] {
      if (BoostIcon* b = ref.get()) b->ActivateBoost();
    });
    boostButtons_.emplace_back(icon);
  }
  row->SetActive(false);
}

void HeadsUpStrip::BuildBoostShop() {
  const float w = static_cast<float>(Screen::width);
  const float h = static_cast<float>(Screen::height);
  SceneObject* popup = UIElement(gameObject(), "BoostShop", {w / 2, h / 2}, {w, h});
  boostShop_ = popup;
  // The dimmed screen takes every press, so nothing under the popup is played.
  Panel(popup, "panel", {0, 0, 0.05f, 0.55f}, true);
  SceneObject* card = UIElement(popup, "Image", {0, 0}, {560, 520});
  Panel(card, "panel", {0.55f, 0.62f, 0.95f, 1}, true);
  auto* shop = popup->AddComponent<BoostShop>();
  shop->boostName = Label(card, "Name", 0, -190, 500, 44, true);
  shop->description = Label(card, "Description", 0, -90, 500, 28, false);
  shop->description->color = kValue;
  UIText* poor = Label(card, "NotEnough", 0, 10, 500, 26, true);
  poor->color = {1, 0.55f, 0.5f, 1};
  SceneObject* buy = UIElement(card, "BuyBoost", {0, 110}, {300, 110});
  Panel(buy, "button", {0.3f, 0.8f, 0.35f, 1}, true);
  Label(buy, "Count", -70, 0, 120, 40, true);
  Label(buy, "Price", 60, 0, 140, 40, true);
  Caption(Label(buy, "Gems", 60, 34, 140, 18, false), TextIndex::GemsUnit, "gems");
  SceneObject* close = UIElement(card, "Close", {230, -220}, {70, 70});
  Panel(close, "button", {0.9f, 0.35f, 0.35f, 1}, true);
  Label(close, "X", 0, 0, 70, 36, true)->text = "X";
  for (const BoostOffer& offer : kOffers)
    shop->boostProducts.push_back(
        {offer.type, "", offer.description, 0, offer.name, 0, 3, offer.price, nullptr});
  Ref<BoostShop> ref(shop);
  Ref<UIText> poorRef(poor);
  Ref<SceneObject> buyRef(buy);
  buy->AddComponent<Button>()->onClick.Subscribe([ref, buyRef, poorRef] {
    if (UIText* t = poorRef.get()) t->text.clear();
    if (BoostShop* s = ref.get()) {
      // Without a gem shop on this screen the player is told why nothing was bought.
      if (!BoostShop::OpenGemsShop && s->Product(s->boostType) &&
          InitScript::Gems < s->Product(s->boostType)->GemPrices && poorRef)
        poorRef->text = LocalizationManager::GetText(TextIndex::NotEnoughGems, "Not enough gems");
      s->BuyBoost(buyRef.get());
    }
  });
  close->AddComponent<Button>()->onClick.Subscribe([ref, poorRef] {
    if (UIText* t = poorRef.get()) t->text.clear();
    if (BoostShop* s = ref.get()) s->Close();
  });
  if (!BoostIcon::BoostShop) BoostIcon::BoostShop = shop;
  popup->SetActive(false);
}

SceneObject* HeadsUpStrip::Banner(const std::string& name, const std::string& text,
                                  const Color& color) {
  const float w = static_cast<float>(Screen::width);
  SceneObject* o =
      UIElement(gameObject(), name, {w / 2, static_cast<float>(Screen::height) * 0.42f}, {w, 140});
  UIText* label = Label(o, "Text", 0, 0, w, 96, true);
  label->text = text;
  label->color = color;
  label->outlineWidth = 6;
  o->SetActive(false);
  return o;
}

UIText* HeadsUpStrip::Caption(UIText* label, int32_t index, const std::string& builtIn) {
  label->text = LocalizationManager::GetText(index, builtIn);
  captions_.push_back({Ref<UIText>(label), index, builtIn});
  return label;
}

void HeadsUpStrip::Start() {
  // The session's banners and the trails' start point are this screen's, unless authored.
  LevelManager* lm = LevelManager::THIS;
  if (!lm) return;
  if (!lm->CompleteWord) lm->CompleteWord = completeWord_;
  if (!lm->FailedWord) lm->FailedWord = failedWord_;
  if (!lm->movesTransform && bar_) lm->movesTransform = bar_->Find("Limit");
  // The board fills what the strip above and the boost row below leave free.
  if (OrientationGameCameraHandle* camera = lm->orientationGameCameraHandle.get()) {
    camera->topInset = kProgressY + kProgressStars / 2 + kBoardGap;
    camera->bottomInset = kBoostRowLift + kBoostRowHeight / 2 + kBoardGap;
  }
  if (lm->InGameBoosts.empty()) lm->InGameBoosts = boostButtons_;
}

void HeadsUpStrip::LateUpdate() {
  LevelManager* lm = LevelManager::THIS;
  const LevelData* data = lm ? lm->levelData.get() : nullptr;
  bool playing = lm && data && lm->levelLoaded;
  if (bar_ && bar_->activeSelf() != playing) bar_->SetActive(playing);
  if (boostRow_ && boostRow_->activeSelf() != playing) boostRow_->SetActive(playing);
  // A purchase left open when the level ends goes with it; one opened from the level-start
  // menu, before the level is loaded, stays.
  if (!playing && wasPlaying_ && boostShop_ && boostShop_->activeSelf())
    boostShop_->SetActive(false);
  wasPlaying_ = playing;
  // A language picked in a popup shows here at once, also on a purchase opened before play.
  if (language_ != LocalizationManager::CurrentLanguage()) {
    language_ = LocalizationManager::CurrentLanguage();
    for (const LocalizedLabel& c : captions_)
      if (UIText* t = c.label.get()) t->text = LocalizationManager::GetText(c.index, c.builtIn);
  }
  if (!playing) {
    // Banners belong to the level they were shown in.
    for (SceneObject* b : {completeWord_.get(), failedWord_.get()})
      if (b && b->activeSelf()) b->SetActive(false);
    return;
  }
  // The targets shown stand side by side in the middle of their room.
  // Counted first rather than gathered: this runs every frame and allocates nothing.
  if (SceneObject* slots = targets_.get()) {
    size_t count = 0;
    for (const auto& child : slots->children()) count += child->activeSelf();
    size_t i = 0;
    for (const auto& child : slots->children()) {
      if (!child->activeSelf()) continue;
      const float x =
          (static_cast<float>(i++) - static_cast<float>(count - 1) / 2) * kTargetSpacing;
      if (child->transform().localPosition.x != x) child->transform().localPosition = {x, -14, 0};
    }
  }
  const bool timed = data->limitType == LIMIT::TIME;
  LimitTexts& texts = limitTexts_;
  if (!texts.known || texts.timed != timed || texts.language != language_) {
    texts.known = true;
    texts.timed = timed;
    texts.language = language_;
    texts.caption = timed ? LocalizationManager::GetText(TextIndex::TimeLabel, "Time")
                          : LocalizationManager::GetText(TextIndex::MovesLabel, "Moves");
    texts.banner = timed
                       ? LocalizationManager::GetText(TextIndex::OutOfTimeBanner, "Out of time")
                       : LocalizationManager::GetText(TextIndex::OutOfMovesBanner, "Out of moves");
  }
  if (limitCaption_->text != texts.caption) limitCaption_->text = texts.caption;
  if (SceneObject* failed = failedWord_.get())
    if (UIText* t = failed->GetComponentInChildren<UIText>(true))
      if (t->text != texts.banner) t->text = texts.banner;
}

}  // namespace cascade
