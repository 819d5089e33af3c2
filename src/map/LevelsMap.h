#pragma once
// The level map: markers with stars and locks, the character, the camera, and the events the
// economy listens to.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "map/IMapProgressManager.h"
#include "map/MapTypes.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace cascade {

class MapCamera;
class MapLevel;
class WaypointsMover;

class LevelsMap : public Component {
 public:
  using LevelEvent = Event<LevelsMap*, const LevelReachedEventArgs&>;

  static inline LevelsMap* _instance = nullptr;
  static inline std::shared_ptr<IMapProgressManager> _mapProgressManager;

  bool IsGenerated = false;
  std::string MapLevelTemplate, CharacterTemplate;
  int32_t Count = 10;
  /// Generates one marker per shipped level instead of `Count`.
  bool CountFromLevels = false;
  Ref<cascade::WaypointsMover> WaypointsMover;
  Ref<MapLevel> CharacterLevel;
  cascade::TranslationType TranslationType = cascade::TranslationType::Teleportation;
  bool StarsEnabled = true;
  cascade::StarsType StarsType = cascade::StarsType::Separated;
  bool ScrollingEnabled = true;
  Ref<cascade::MapCamera> MapCamera;
  bool IsClickEnabled = true;
  bool IsConfirmationEnabled = false;
  std::vector<Ref<MapLevel>> MapLevels;

  /// The winding path markers are generated along: the first marker's place, the rise from one
  /// marker to the next, the swing to either side and the markers per full swing.
  Vec2 pathStart{0, -3};
  float pathStep = 1.5f;
  float pathSwing = 1.5f;
  float pathWave = 6;
  /// Room left around the markers inside the camera bounds, and the map's width.
  float boundsMargin = 2.5f;
  float mapWidth = 6.4f;
  /// Background tiles repeated up the map, their height, and the dots drawn between markers.
  std::string groundTemplate, dotTemplate;
  std::vector<std::string> decorTemplates;
  float groundHeight = 6.4f;
  int32_t dotsBetween = 3;

  static inline LevelEvent LevelSelected;
  static inline LevelEvent LevelReached;
  static inline Event<> OnLevelReached;

  static bool IsLevelLocked(int32_t number);
  static void CompleteLevel(int32_t number);
  static void CompleteLevel(int32_t number, int32_t starsCount);
  static void GoToLevel(int32_t number);
  static void OnLevelSelected(int32_t number);
  /// Installs another progress storage; none puts the preference store back.
  static void OverrideMapProgressManager(std::shared_ptr<IMapProgressManager> manager);
  static IMapProgressManager& MapProgressManager();
  static void ClearAllProgress();
  static bool IsStarsEnabled();
  static bool GetIsClickEnabled();
  static bool GetIsConfirmationEnabled();

  const std::vector<Ref<MapLevel>>& GetMapLevels();
  MapLevel* GetLevel(int32_t number);
  /// The highest number among the unlocked markers (0 when none is).
  int32_t GetLastestReachedLevel();
  /// Shows the map afresh: markers, the character's place, the camera.
  void Reset();
  void SetStarsEnabled(bool enabled);
  void SetStarsType(cascade::StarsType starsType);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void Read(RecordReader& r, TemplateContext& ctx) override;

 private:
  void Generate();
  void RefreshMarkers();
  void ShowMap();
  void TeleportToLevelInternal(int32_t number, bool isQuietly);
  void WalkToLevelInternal(int32_t number);
  void RaiseLevelReached(int32_t number);
  void PlaceCharacter(MapLevel* level);
  void CentreCamera();
  cascade::MapCamera* Camera();
  /// The marker under the pointer, if any.
  MapLevel* MarkerUnderPointer();
  void RoutePointer();
  void ReleasePointer();

  Ref<MapLevel> hovered_, pressed_;
  Vec2 pressAt_{};
};

}  // namespace cascade
