/*
 * Keeps one marker in step with its level: the map passes in stars and lock state, and the marker
 * switches its pictures, number and lock to match. Hover and press only change the scale, measured
 * from the size stored in Awake, while OnClick hands the number back to LevelsMap. The highlight
 * list is shared by all markers, so the map carries one highlight at a time.
 */
#include "map/MapLevel.h"

#include "map/LevelsMap.h"
#include "platform/Record.h"
#include "platform/Rendering.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/World.h"

namespace cascade {
namespace {

constexpr Vec3 kHighlightScale{1.24f, 1, 1};

void Show(const Ref<SceneObject>& o, bool shown) {
  if (o) o->SetActive(shown);
}

}  // namespace

void MapLevel::Read(RecordReader& r, TemplateContext& ctx) {
  r.Read("OverScale", OverScale);
  r.Read("ClickScale", ClickScale);
  r.Read("Number", Number);
  r.Read("SceneName", SceneName);
  r.Read("idleEffect", idleEffect);
  ctx.ReadObject(r, "Lock", Lock);
  ctx.ReadObject(r, "PathPivot", PathPivot);
  ctx.ReadObject(r, "StarsHoster", StarsHoster);
  ctx.ReadObject(r, "Star1", Star1);
  ctx.ReadObject(r, "Star2", Star2);
  ctx.ReadObject(r, "Star3", Star3);
  ctx.ReadObject(r, "SolidStarsHoster", SolidStarsHoster);
  ctx.ReadObject(r, "SolidStars0", SolidStars0);
  ctx.ReadObject(r, "SolidStars1", SolidStars1);
  ctx.ReadObject(r, "SolidStars2", SolidStars2);
  ctx.ReadObject(r, "SolidStars3", SolidStars3);
  ctx.ReadComponent(r, "NumberText", NumberText);
}

void MapLevel::Awake() {
  _originalScale = transform().localScale.value();
  if (Number > 0) SetNumber(Number);
}

void MapLevel::SetNumber(int32_t number) {
  Number = number;
  if (NumberText) NumberText->text = std::to_string(number);
}

void MapLevel::UpdateState(int32_t starsCount, bool isLocked) {
  StarsCount = starsCount;
  // A locked marker draws no stars, though StarsCount keeps the number passed in.
  UpdateStars(isLocked ? 0 : starsCount);
  IsLocked = isLocked;
  Show(Lock, isLocked);
  // The number is the lock's place: a locked marker shows the lock alone.
  if (NumberText) NumberText->SetEnabled(!isLocked);
}

void MapLevel::UpdateStars(int32_t starsCount) {
  // Both picture sets are kept current, so a change of type only has to switch hosters. For 2,
  // Star1, Star2 and SolidStars2 are shown.
  Show(Star1, starsCount > 0);
  Show(Star2, starsCount > 1);
  Show(Star3, starsCount > 2);
  Show(SolidStars0, starsCount == 0);
  Show(SolidStars1, starsCount == 1);
  Show(SolidStars2, starsCount == 2);
  Show(SolidStars3, starsCount == 3);
}

void MapLevel::UpdateStarsType(StarsType starsType) {
  ShowStars(true, starsType);
}

void MapLevel::ShowStars(bool shown, StarsType starsType) {
  Show(StarsHoster, shown && starsType == StarsType::Separated);
  Show(SolidStarsHoster, shown && starsType == StarsType::Solid);
}

void MapLevel::SetEffect() {
  // The list may hold another marker's effect; it is removed even when this marker has no
  // idleEffect.
  for (const Ref<SceneObject>& h : highlights_)
    if (h) cascade::Destroy(h.get());
  highlights_.clear();
  if (idleEffect.empty()) return;
  // Under the map, so that it goes when the map is hidden.
  SceneObject* parent = gameObject()->parent();
  SceneObject* effect = Instantiate(idleEffect, transform().position(), parent);
  if (!effect) return;
  effect->transform().localScale = kHighlightScale;
  highlights_.emplace_back(effect);
}

Vec3 MapLevel::PivotPosition() const {
  return PathPivot ? PathPivot->transform().position() : transform().position();
}

void MapLevel::ScaleBy(float factor) {
  // Scaling starts from the stored size, so factors do not build up: hover at 1.05 then press at
  // 0.95 gives 0.95 of it.
  transform().localScale = _originalScale * factor;
  _isScaled = true;
}

void MapLevel::Restore() {
  // Callers need not pair this with ScaleBy; a second call, or one on a marker never scaled,
  // leaves the transform alone.
  if (!_isScaled) return;
  transform().localScale = _originalScale;
  _isScaled = false;
}

void MapLevel::OnPointerEnter() {
  if (LevelsMap::GetIsClickEnabled()) ScaleBy(OverScale);
}

void MapLevel::OnPointerExit() {
  Restore();
}

void MapLevel::OnPointerDown() {
  if (LevelsMap::GetIsClickEnabled()) ScaleBy(ClickScale);
}

void MapLevel::OnPointerUp() {
  Restore();
}

void MapLevel::OnClick() {
  if (LevelsMap::GetIsClickEnabled()) LevelsMap::OnLevelSelected(Number);
}

void MapLevel::OnDisable() {
  // A marker hidden while scaled would otherwise come back at that size.
  Restore();
}

}  // namespace cascade
