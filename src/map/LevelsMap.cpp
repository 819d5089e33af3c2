/*
 * Builds and runs the level map: a path of numbered markers is generated or taken as authored, and
 * progress, the character, the camera and pointer input are tied to it. Static calls such as
 * CompleteLevel and GoToLevel reach the live map through _instance, while stars and locks come
 * from one shared progress store, so the store can be updated with no map present. Awake builds
 * before OnEnable shows, and each showing refreshes the markers, places the character and then
 * centres the camera. Update turns the pointer into marker callbacks; a click returns through
 * OnLevelSelected, which raises events and moves the character.
 */
#include "map/LevelsMap.h"

#include <algorithm>
#include <cmath>

#include "level/CrosssceneData.h"
#include "level/LoadingManager.h"
#include "map/MapCamera.h"
#include "map/MapLevel.h"
#include "map/PreferenceMapProgressManager.h"
#include "map/WaypointsMover.h"
#include "platform/Camera.h"
#include "platform/EventSystem.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Physics2D.h"
#include "platform/Record.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/World.h"

namespace cascade {
namespace {

constexpr const char* kLog = "map";
/// A press that travels farther than this (screen pixels) drags the map instead of tapping.
constexpr float kTapSlop = 24;

void Say(const std::string& message) {
  Log::Warning(kLog, message);
}

// Decorations are spread by a fixed scramble of the marker index: the map looks the same at
// every start and takes nothing from the game's random sequence.
uint32_t Scramble(uint32_t i) {
  // Zero scrambles to zero, so Generate passes the index plus one. The arithmetic is unsigned, so
  // the product wraps instead of overflowing.
  i ^= i >> 16;
  i *= 0x45d9f3bu;
  i ^= i >> 16;
  return i;
}

}  // namespace

void LevelsMap::Read(RecordReader& r, TemplateContext& ctx) {
  r.Read("IsGenerated", IsGenerated);
  r.Read("MapLevelTemplate", MapLevelTemplate);
  r.Read("CharacterTemplate", CharacterTemplate);
  r.Read("Count", Count);
  r.Read("CountFromLevels", CountFromLevels);
  ctx.ReadComponent(r, "WaypointsMover", WaypointsMover);
  ReadEnumField(r, "TranslationType", TranslationType, {"Teleportation", "Walk"});
  r.Read("StarsEnabled", StarsEnabled);
  ReadEnumField(r, "StarsType", StarsType, {"Separated", "Solid"});
  r.Read("ScrollingEnabled", ScrollingEnabled);
  ctx.ReadComponent(r, "MapCamera", MapCamera);
  r.Read("IsClickEnabled", IsClickEnabled);
  r.Read("IsConfirmationEnabled", IsConfirmationEnabled);
  r.Read("pathStart", pathStart);
  r.Read("pathStep", pathStep);
  r.Read("pathSwing", pathSwing);
  r.Read("pathWave", pathWave);
  r.Read("boundsMargin", boundsMargin);
  r.Read("mapWidth", mapWidth);
  r.Read("groundTemplate", groundTemplate);
  r.Read("dotTemplate", dotTemplate);
  r.Read("decorTemplates", decorTemplates);
  r.Read("groundHeight", groundHeight);
  r.Read("dotsBetween", dotsBetween);
  if (Count < 0) r.FailAt("Count", "expected 0 or more markers");
  if (pathWave <= 0) r.FailAt("pathWave", "expected a number of markers above 0");
  // groundHeight is the step of the tile loop in Generate: at zero the loop would never reach the
  // top.
  if (groundHeight <= 0) r.FailAt("groundHeight", "expected a height above 0");
}

// ---- static operations -------------------------------------------------------------------

IMapProgressManager& LevelsMap::MapProgressManager() {
  // Made on first use and again after an override with null. An override can release the manager
  // behind an earlier result, so fetch the reference anew instead of storing it.
  if (!_mapProgressManager) _mapProgressManager = std::make_shared<PreferenceMapProgressManager>();
  return *_mapProgressManager;
}

void LevelsMap::OverrideMapProgressManager(std::shared_ptr<IMapProgressManager> manager) {
  _mapProgressManager = std::move(manager);
}

bool LevelsMap::IsLevelLocked(int32_t number) {
  // A level opens once the one before it has a star; level 1 has no such condition. With stars on
  // 1 and 2 only, level 3 is open and level 4 locked.
  return number > 1 && MapProgressManager().LoadLevelStarsCount(number - 1) == 0;
}

void LevelsMap::CompleteLevel(int32_t number) {
  CompleteLevel(number, 1);
}

void LevelsMap::CompleteLevel(int32_t number, int32_t starsCount) {
  if (IsLevelLocked(number)) {
    Say("Can't complete locked level " + std::to_string(number) + ".");
    return;
  }
  if (starsCount < 1 || starsCount > 3) {
    Say("Can't complete level " + std::to_string(number) + ". Invalid stars count " +
        std::to_string(starsCount) + ".");
    return;
  }
  IMapProgressManager& progress = MapProgressManager();
  // The best result is kept: one star after an earlier three still stores three.
  progress.SaveLevelStarsCount(number, std::max(progress.LoadLevelStarsCount(number), starsCount));
  if (_instance) _instance->RefreshMarkers();
}

void LevelsMap::GoToLevel(int32_t number) {
  if (!_instance) return;
  if (_instance->TranslationType == TranslationType::Walk)
    _instance->WalkToLevelInternal(number);
  else
    _instance->TeleportToLevelInternal(number, false);
}

void LevelsMap::OnLevelSelected(int32_t number) {
  // A locked marker answers nothing, not even by moving the highlight.
  if (IsLevelLocked(number)) return;
  if (LevelSelected.Count() > 0) LevelSelected.Invoke(_instance, LevelReachedEventArgs(number));
  // With confirmation on, selection ends at the event, and the character moves only when something
  // calls GoToLevel.
  if (!GetIsConfirmationEnabled()) GoToLevel(number);
}

void LevelsMap::ClearAllProgress() {
  if (!_instance) return;
  for (const Ref<MapLevel>& level : _instance->GetMapLevels())
    if (level) MapProgressManager().ClearLevelProgress(level->Number);
  _instance->Reset();
}

bool LevelsMap::IsStarsEnabled() {
  return _instance && _instance->StarsEnabled;
}

bool LevelsMap::GetIsClickEnabled() {
  return _instance && _instance->IsClickEnabled;
}

bool LevelsMap::GetIsConfirmationEnabled() {
  return _instance && _instance->IsConfirmationEnabled;
}

// ---- the active map ----------------------------------------------------------------------

const std::vector<Ref<MapLevel>>& LevelsMap::GetMapLevels() {
  // Markers are collected only when no live one is left in the list, then sorted by number. The
  // result is the list itself and a further call may erase from it, so do not call this inside a
  // loop over it.
  std::erase_if(MapLevels, [](const Ref<MapLevel>& l) { return !l; });
  if (MapLevels.empty()) {
    for (MapLevel* level : gameObject()->GetComponentsInChildren<MapLevel>(true))
      MapLevels.emplace_back(level);
    std::stable_sort(
        MapLevels.begin(), MapLevels.end(),
        [](const Ref<MapLevel>& a, const Ref<MapLevel>& b) { return a->Number < b->Number; });
  }
  return MapLevels;
}

MapLevel* LevelsMap::GetLevel(int32_t number) {
  for (const Ref<MapLevel>& level : GetMapLevels())
    if (level && level->Number == number) return level.get();
  return nullptr;
}

int32_t LevelsMap::GetLastestReachedLevel() {
  int32_t newest = 0;
  for (const Ref<MapLevel>& level : GetMapLevels())
    if (level && !IsLevelLocked(level->Number)) newest = std::max(newest, level->Number);
  return newest;
}

void LevelsMap::Reset() {
  ShowMap();
}

void LevelsMap::SetStarsEnabled(bool enabled) {
  StarsEnabled = enabled;
  for (const Ref<MapLevel>& level : GetMapLevels())
    if (level) level->ShowStars(enabled, StarsType);
}

void LevelsMap::SetStarsType(cascade::StarsType starsType) {
  StarsType = starsType;
  for (const Ref<MapLevel>& level : GetMapLevels())
    if (level) level->ShowStars(StarsEnabled, starsType);
}

void LevelsMap::RefreshMarkers() {
  IMapProgressManager& progress = MapProgressManager();
  for (const Ref<MapLevel>& level : GetMapLevels()) {
    if (!level) continue;
    level->UpdateState(progress.LoadLevelStarsCount(level->Number), IsLevelLocked(level->Number));
    level->ShowStars(StarsEnabled, StarsType);
  }
}

void LevelsMap::ShowMap() {
  RefreshMarkers();
  const int32_t newest = GetLastestReachedLevel();
  if (newest == 0) return;  // no marker to stand on
  // With 7 as the newest level the character is first put on 6. After a win it then walks from 6
  // to 7; otherwise it is put straight on 7. Both placings are quiet, so they raise no
  // LevelReached and load no scene.
  TeleportToLevelInternal(std::max(newest - 1, 1), true);
  // A won level is walked off once; later showings of the map stand still.
  if (newest >= 2 && CrosssceneData::win) {
    CrosssceneData::win = false;
    WalkToLevelInternal(newest);
  } else {
    TeleportToLevelInternal(newest, true);
  }
  CentreCamera();
}

void LevelsMap::PlaceCharacter(MapLevel* level) {
  if (WaypointsMover && level) WaypointsMover->Place(level->PivotPosition());
}

void LevelsMap::TeleportToLevelInternal(int32_t number, bool isQuietly) {
  MapLevel* level = GetLevel(number);
  if (!level) return;
  level->SetEffect();
  if (IsLevelLocked(number)) {
    Say("Can't jump to locked level number " + std::to_string(number) + ".");
    return;
  }
  PlaceCharacter(level);
  CharacterLevel = level;
  if (!isQuietly) RaiseLevelReached(number);
}

void LevelsMap::WalkToLevelInternal(int32_t number) {
  MapLevel* target = GetLevel(number);
  if (!target) return;
  target->SetEffect();
  // The walk covers one step, starting from the marker before the target wherever the character
  // stood: a walk to 3 begins at 2. Without such a marker, as for level 1, it starts at the target
  // itself.
  CharacterLevel = GetLevel(number - 1);
  if (IsLevelLocked(number)) {
    Say("Can't go to locked level number " + std::to_string(number) + ".");
    return;
  }
  // Arrival can come after the map is gone, so the callback holds a Ref and tests it rather than
  // using this.
  Ref<LevelsMap> self = this;
  auto arrive = [self, number] {
    if (!self) return;
    // LevelReached listeners still see CharacterLevel as the marker walked from; OnLevelReached
    // fires after the update. A teleport sets CharacterLevel first and raises LevelReached alone.
    self->RaiseLevelReached(number);
    self->CharacterLevel = self->GetLevel(number);
    OnLevelReached.Invoke();
  };
  const Vec3 from = CharacterLevel ? CharacterLevel->PivotPosition() : target->PivotPosition();
  if (WaypointsMover)
    WaypointsMover->Move(from, target->PivotPosition(), arrive);
  else
    arrive();
}

void LevelsMap::RaiseLevelReached(int32_t number) {
  MapLevel* level = GetLevel(number);
  if (level) {
    level->SetEffect();
    if (!level->SceneName.empty()) World::Current().LoadScene(level->SceneName);
  }
  LevelReached.Invoke(this, LevelReachedEventArgs(number));
}

cascade::MapCamera* LevelsMap::Camera() {
  if (!MapCamera) MapCamera = World::Current().FindObjectOfType<cascade::MapCamera>(true);
  return MapCamera.get();
}

void LevelsMap::CentreCamera() {
  cascade::MapCamera* camera = Camera();
  if (!camera) return;
  if (WaypointsMover)
    camera->SetPosition(WaypointsMover->transform().position());
  else if (CharacterLevel)
    camera->SetPosition(CharacterLevel->PivotPosition());
}

// ---- building the map --------------------------------------------------------------------

void LevelsMap::Generate() {
  const int32_t count = CountFromLevels ? LoadingManager::GetLastLevelNum() : Count;
  SceneObject* root = gameObject();
  auto place = [this](int32_t i) {
    // One full swing takes pathWave markers. With the defaults marker 0 stands at (0, -3), marker
    // 1 near (1.3, -1.5) and marker 3 back on the centre line at height 1.5.
    const float angle = 2 * Mathf::PI * static_cast<float>(i) / pathWave;
    return Vec3{pathStart.x + pathSwing * std::sin(angle),
                pathStart.y + pathStep * static_cast<float>(i), 0};
  };
  const float bottom = pathStart.y - boundsMargin;
  const float top =
      pathStart.y + pathStep * static_cast<float>(std::max(count - 1, 0)) + boundsMargin;
  // Each tile is placed at the middle of its span, and the last may overshoot the top. Ten markers
  // with the defaults span -5.5 to 13, which takes three tiles of 6.4 and ends at 13.7.
  if (!groundTemplate.empty())
    for (float y = bottom; y < top; y += groundHeight)
      Instantiate(groundTemplate, Vec3{0, y + groundHeight / 2, 0}, root);
  for (int32_t i = 0; i < count; ++i) {
    const Vec3 p = place(i);
    if (!dotTemplate.empty() && i + 1 < count)
      for (int32_t k = 1; k <= dotsBetween; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(dotsBetween + 1);
        Instantiate(dotTemplate, p + (place(i + 1) - p) * t, root);
      }
    if (!decorTemplates.empty()) {
      // Beside the path, on the side it swings away from.
      const uint32_t h = Scramble(static_cast<uint32_t>(i) + 1);
      const float side = p.x > pathStart.x ? -1.f : 1.f;
      // With a width of 6.4 this lands 1.85 to 2.25 from the centre line, and y below shifts by at
      // most 0.35 either way. The remainder by 5, bits 8 to 10 and the bits from 12 up make the
      // separate choices.
      const float x =
          pathStart.x + side * (mapWidth / 2 - 0.95f - static_cast<float>(h % 5) * 0.1f);
      const float y = p.y + static_cast<float>(h >> 8 & 7) * 0.1f - 0.35f;
      Instantiate(decorTemplates[(h >> 12) % decorTemplates.size()], Vec3{x, y, 0}, root);
    }
  }
  MapLevels.clear();
  if (!MapLevelTemplate.empty())
    for (int32_t i = 0; i < count; ++i) {
      SceneObject* o = Instantiate(MapLevelTemplate, place(i), root);
      MapLevel* level = o ? o->GetComponent<MapLevel>() : nullptr;
      if (!level) {
        Log::Error(kLog,
                   MapLevelTemplate + ": " + (o ? "holds no MapLevel" : Templates::LastError()));
        break;
      }
      o->name = "Level" + std::to_string(i + 1);
      level->SetNumber(i + 1);
    }
  if (!WaypointsMover && !CharacterTemplate.empty()) {
    SceneObject* o = Instantiate(CharacterTemplate, place(0), root);
    if (o) WaypointsMover = o->GetComponent<cascade::WaypointsMover>();
    if (!WaypointsMover)
      Log::Error(kLog, CharacterTemplate + ": " +
                           (o ? "holds no WaypointsMover" : Templates::LastError()));
  }
  if (cascade::MapCamera* camera = Camera())
    camera->Bounds = {pathStart.x - mapWidth / 2, bottom, mapWidth, top - bottom};
  IsGenerated = true;
}

// ---- lifecycle and the pointer -----------------------------------------------------------

void LevelsMap::Awake() {
  _instance = this;
  // Generation happens here because OnEnable shows the map only once IsGenerated is set; a map
  // read with the flag already set keeps its own markers.
  if (!IsGenerated && !MapLevelTemplate.empty()) Generate();
}

void LevelsMap::OnEnable() {
  _instance = this;
  if (IsGenerated) ShowMap();
}

void LevelsMap::OnDisable() {
  ReleasePointer();
}

void LevelsMap::OnDestroy() {
  // Another map may have taken over _instance by now, and its claim must survive.
  if (_instance == this) _instance = nullptr;
}

void LevelsMap::Update() {
  RoutePointer();
}

MapLevel* LevelsMap::MarkerUnderPointer() {
  cascade::MapCamera* mapCamera = Camera();
  const cascade::Camera* camera =
      mapCamera && mapCamera->camera ? mapCamera->camera.get() : Camera::main();
  if (!camera) return nullptr;
  const Vec2 at = camera->ScreenToWorldPoint(Input::mousePosition());
  // The collider may sit on a child of the marker, so each hit is followed up through its parents;
  // the first enabled marker found wins.
  for (Collider2D* c : Physics2D::OverlapPointAll(at))
    for (SceneObject* o = c->gameObject(); o; o = o->parent())
      if (MapLevel* level = o->GetComponent<MapLevel>(); level && level->isActiveAndEnabled())
        return level;
  return nullptr;
}

void LevelsMap::ReleasePointer() {
  if (hovered_) hovered_->OnPointerExit();
  if (pressed_) pressed_->OnPointerUp();
  hovered_ = nullptr;
  pressed_ = nullptr;
}

void LevelsMap::RoutePointer() {
  if (!IsClickEnabled) {
    ReleasePointer();
    return;
  }
  MapLevel* hit = EventSystem::IsPointerOverUI() ? nullptr : MarkerUnderPointer();
  if (hit != hovered_.get()) {
    // The pressed marker keeps its press scale while the pointer strays off it and back, so it
    // gets neither exit nor enter until the press ends.
    if (hovered_ && hovered_ != pressed_) hovered_->OnPointerExit();
    hovered_ = hit;
    if (hit && hit != pressed_.get()) hit->OnPointerEnter();
  }
  const Vec2 pointer = Input::mousePosition();
  if (Input::GetMouseButtonDown()) {
    pressed_ = hit;
    pressAt_ = pointer;
    if (hit) hit->OnPointerDown();
  } else if (pressed_ && Input::GetMouseButton() && (pointer - pressAt_).Magnitude() > kTapSlop) {
    // The press became a drag of the map.
    pressed_->OnPointerUp();
    // Distance is measured from the press point, so a slow drag counts too: (10, 10) is about 14
    // pixels and still a tap, (20, 20) about 28 and a drag. Clearing pressed_ prevents a later
    // click.
    pressed_ = nullptr;
  }
  // Not an else branch, so a press and release seen in the same frame still click.
  if (Input::GetMouseButtonUp() && pressed_) {
    Ref<MapLevel> released = pressed_;
    // Cleared before OnClick, whose listeners may disable the map and so run ReleasePointer.
    pressed_ = nullptr;
    released->OnPointerUp();
    if (released.get() == hit) released->OnClick();
  }
}

}  // namespace cascade
