/*
 * Shows score numbers that rise and fade, and reuses finished ones. Show takes a matching popup
 * from the spare list or instantiates the template, then rewinds it and sets its text. Update
 * moves it along until its lifetime is over, then deactivates it and adds it to the list. Rewind
 * has to come before Set, because Set records the alphas the fade starts from.
 */
#include "items/PopupScore.h"

#include <algorithm>

#include "platform/Rendering.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace cascade {

namespace {

/// Floating scores are drawn at this share of unit size.
constexpr float kPopupScale = 1.f / 1.5f;

// Takes 0xRRGGBB with full alpha: 0xff5a6e gives red 255/255 = 1, green 90/255 = 0.35 and blue
// 110/255 = 0.43.
Color Hex(int rgb) {
  return {static_cast<float>((rgb >> 16) & 0xff) / 255.f,
          static_cast<float>((rgb >> 8) & 0xff) / 255.f, static_cast<float>(rgb & 0xff) / 255.f,
          1.f};
}

}  // namespace

PopupScore::PopupScore()
    : scoresColors{Hex(0xff5a6e), Hex(0x5ab4ff), Hex(0x74e05c),
                   Hex(0xffe04a), Hex(0xd083ff), Hex(0xffad4a)},
      scoresColorsOutline{Hex(0x6e0a1c), Hex(0x0a3a78), Hex(0x155e12),
                          Hex(0x7a5600), Hex(0x4a1473), Hex(0x7a3a00)} {}

void PopupScore::Read(RecordReader& r, TemplateContext&) {
  r.Read("lifetime", lifetime);
  r.Read("rise", rise);
  r.Read("scoresColors", scoresColors);
  r.Read("scoresColorsOutline", scoresColorsOutline);
}

void PopupScore::Set(int32_t value, int32_t color) {
  Set(value, color, scoresColors, scoresColorsOutline);
}

void PopupScore::Set(int32_t value, int32_t color, const std::vector<Color>& colors,
                     const std::vector<Color>& outlines) {
  TextRenderer* text =
      gameObject() ? gameObject()->GetComponentInChildren<TextRenderer>() : nullptr;
  if (!text) return;
  text->text = std::to_string(value);
  // A colour outside the list keeps the text's present colours.
  if (color >= 0 && static_cast<size_t>(color) < colors.size()) {
    text->color = colors[static_cast<size_t>(color)];
    if (static_cast<size_t>(color) < outlines.size())
      text->outlineColor = outlines[static_cast<size_t>(color)];
  }
  alpha_ = text->color.a;
  outlineAlpha_ = text->outlineColor.a;
}

namespace {

/// Popups that have run their course, by template, waiting to be shown again.
std::vector<Ref<PopupScore>>& Spares() {
  static std::vector<Ref<PopupScore>> spares;
  return spares;
}

PopupScore* TakeSpare(const std::string& templ, const SceneObject* parent, const World* world) {
  auto& spares = Spares();
  // Drops entries whose popup no longer exists, so the loop can use each one unchecked.
  std::erase_if(spares, [](const Ref<PopupScore>& p) { return !p; });
  for (size_t i = 0; i < spares.size(); ++i) {
    PopupScore* p = spares[i].get();
    const SceneObject* o = p->gameObject();
    // Parent and world must match too, because a reused popup is moved but not reparented.
    if (p->Template() != templ || o->parent() != parent || o->world() != world) continue;
    spares.erase(spares.begin() + static_cast<long>(i));
    return p;
  }
  return nullptr;
}

}  // namespace

PopupScore* PopupScore::Show(const std::string& templ, int32_t value, Vec3 position, int32_t color,
                             SceneObject* parent) {
  const World* world = parent ? parent->world() : World::HasCurrent() ? &World::Current() : nullptr;
  PopupScore* popup = TakeSpare(templ, parent, world);
  if (popup) {
    popup->gameObject()->SetActive(true);
    popup->transform().SetPosition(position);
  } else {
    SceneObject* o = Instantiate(templ, position, parent);
    if (!o) return nullptr;
    popup = o->GetComponent<PopupScore>();
    if (!popup) popup = o->AddComponent<PopupScore>();
    // A non-empty template name is what makes Update keep the popup as a spare instead of
    // destroying it.
    popup->template_ = templ;
  }
  popup->transform().localScale = Vec3{1, 1, 1} * kPopupScale;
  popup->Rewind();
  popup->Set(value, color);
  return popup;
}

void PopupScore::Rewind() {
  elapsed_ = 0;
  started_ = false;
  auto* text = gameObject()->GetComponentInChildren<TextRenderer>();
  if (!text) return;
  // Kept on the first showing only; by the next one the text holds faded colours.
  if (!authoredKept_) {
    authoredColor_ = text->color;
    authoredOutline_ = text->outlineColor;
    authoredKept_ = true;
  }
  text->color = authoredColor_;
  text->outlineColor = authoredOutline_;
}

void PopupScore::Start() {
  start_ = transform().localPosition;
  started_ = true;
}

void PopupScore::Update() {
  // Rewind clears started_, so a reused popup takes its new position as the starting point here.
  if (!started_) Start();
  elapsed_ += Time::deltaTime;
  Apply(elapsed_);
  if (elapsed_ < lifetime || !gameObject()) return;
  if (template_.empty()) {
    Destroy(gameObject());
    return;
  }
  gameObject()->SetActive(false);
  Spares().emplace_back(this);
}

void PopupScore::Apply(float t) {
  // The floor on lifetime avoids a division by zero.
  const float k = std::clamp(t / std::max(lifetime, 1e-3f), 0.f, 1.f);
  // Quick off the mark, slowing at the top; it stays clear for the first half.
  const float up = 1.f - (1.f - k) * (1.f - k);
  // At k = 0.5 the popup has already covered 0.75 of its rise.
  transform().localPosition = start_ + Vec3{0, rise * up, 0};
  // Fading starts at k = 0.45, is half done at 0.725 and complete at 1.
  const float fade = std::clamp((k - 0.45f) / 0.55f, 0.f, 1.f);
  if (auto* text = gameObject()->GetComponentInChildren<TextRenderer>()) {
    text->color.a = alpha_ * (1.f - fade);
    text->outlineColor.a = outlineAlpha_ * (1.f - fade);
  }
}

}  // namespace cascade
