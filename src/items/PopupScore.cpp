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
  if (color >= 0 && static_cast<size_t>(color) < colors.size()) {
    text->color = colors[static_cast<size_t>(color)];
    if (static_cast<size_t>(color) < outlines.size())
      text->outlineColor = outlines[static_cast<size_t>(color)];
  }
  alpha_ = text->color.a;
  outlineAlpha_ = text->outlineColor.a;
}

PopupScore* PopupScore::Show(const std::string& templ, int32_t value, Vec3 position, int32_t color,
                             SceneObject* parent) {
  SceneObject* o = Instantiate(templ, position, parent);
  if (!o) return nullptr;
  auto* popup = o->GetComponent<PopupScore>();
  if (!popup) popup = o->AddComponent<PopupScore>();
  o->transform().localScale = Vec3{1, 1, 1} * kPopupScale;
  popup->Set(value, color);
  return popup;
}

void PopupScore::Start() {
  start_ = transform().localPosition;
  started_ = true;
}

void PopupScore::Update() {
  if (!started_) Start();
  elapsed_ += Time::deltaTime;
  Apply(elapsed_);
  if (elapsed_ >= lifetime && gameObject()) Destroy(gameObject());
}

void PopupScore::Apply(float t) {
  const float k = std::clamp(t / std::max(lifetime, 1e-3f), 0.f, 1.f);
  // Quick off the mark, slowing at the top; it stays clear for the first half.
  const float up = 1.f - (1.f - k) * (1.f - k);
  transform().localPosition = start_ + Vec3{0, rise * up, 0};
  const float fade = std::clamp((k - 0.45f) / 0.55f, 0.f, 1.f);
  if (auto* text = gameObject()->GetComponentInChildren<TextRenderer>()) {
    text->color.a = alpha_ * (1.f - fade);
    text->outlineColor.a = outlineAlpha_ * (1.f - fade);
  }
}

}  // namespace cascade
