#pragma once
// One level: its rules, targets and fields. Play always works on a deep copy of the stored record.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/GameState.h"
#include "level/FieldData.h"
#include "targets/SubTargetContainer.h"
#include "targets/Target.h"
#include "targets/TargetContainer.h"
#include "targets/TargetCounter.h"
#include "targets/TargetEditorScriptable.h"

namespace cascade {

class SceneObject;
class TargetComponent;

/// One level record. Loading produces a deep copy numbered as asked; everything play changes
/// (limit, counters, current field) happens on that copy, published as `THIS`.
class LevelData {
 public:
  /// The level being played: the last record built with a level number or copied for play.
  /// Cleared when that record goes away.
  static inline LevelData* THIS = nullptr;

  bool SpawnerExits = false;
  std::string Name = "Level 0";
  int32_t levelNum = 0;
  std::vector<FieldData> fields;  ///< sub-levels in play order; never empty in stored data
  std::optional<TargetContainer> target;
  std::unique_ptr<Target> targetObject;
  int32_t targetIndex = 0;
  LIMIT limitType = LIMIT::MOVES;
  std::array<int32_t, 2> ingrCountTarget{0, 0};
  int32_t limit = 25;
  int32_t colorLimit = 5;
  int32_t star1 = 100;
  int32_t star2 = 300;
  int32_t star3 = 500;
  bool enableMarmalade = false;
  int32_t selectedTutorial = 0;  ///< 0 none, 1 … kLastTutorial a tutorial
  int32_t currentSublevelIndex = 0;
  std::vector<SubTargetContainer> subTargetsContainers;
  std::vector<std::shared_ptr<TargetCounter>> TargetCounters;

  /// Fewest colours with which a start board can be cleared of matches.
  static constexpr int32_t kMinColors = 3;
  /// The highest tutorial number (the tutorials list them all).
  static constexpr int32_t kLastTutorial = 19;

  /// A record with the defaults, as read from storage; it does not become `THIS`.
  LevelData();
  /// A record for level `level`: defaults, becomes `THIS`, loads the target catalogue.
  LevelData(bool isPlaying, int32_t level);
  LevelData(const LevelData& o);
  LevelData& operator=(const LevelData& o);
  ~LevelData();

  FieldData& GetField() { return fields.at(static_cast<size_t>(currentSublevelIndex)); }
  const FieldData& GetField() const { return fields.at(static_cast<size_t>(currentSublevelIndex)); }
  /// Makes `index` the current field and returns it.
  FieldData& GetField(int32_t index);
  SquareBlocks& GetBlock(int32_t row, int32_t col);
  /// `v` is (column, row).
  SquareBlocks& GetBlock(Vec2Int v) { return GetBlock(v.y, v.x); }
  int32_t& maxRows() { return GetField().maxRows; }
  int32_t& maxCols() { return GetField().maxCols; }
  int32_t maxRows() const { return GetField().maxRows; }
  int32_t maxCols() const { return GetField().maxCols; }

  /// Loads the catalogue ("Levels/TargetEditorScriptable"); on failure the catalogue is empty and
  /// `error` names the file and field.
  bool LoadTargetObject(std::string* error = nullptr);
  const TargetEditorScriptable* GetTargetEditor() const { return targetEditorObject.get(); }
  const std::vector<TargetContainer>& GetTargetEditorArray() const { return targetEditorArray; }
  /// Converts every field to layers.
  void CheckLayers();

  /// A copy numbered `level` ("Level " + level) with copied fields, its target resolved against
  /// the catalogue and a new target logic object of the target's kind.
  std::shared_ptr<LevelData> DeepCopy(int32_t level);
  /// `DeepCopy`, and the copy becomes `THIS`.
  std::shared_ptr<LevelData> DeepCopyForPlay(int32_t level);
  /// With `forPlay`, builds the counters from "Levels/Targets/TargetLevel" + `levelNum` (false
  /// with `error` when the list is missing or wrong); then prepares the target logic object.
  bool InitTargetObjects(bool forPlay, std::string* error = nullptr);

  std::vector<std::shared_ptr<TargetCounter>> GetTargetCounters() const { return TargetCounters; }
  std::vector<std::shared_ptr<TargetCounter>> GetTargetsByAction(CollectingTypes action) const;
  bool IsTargetByNameExist(const std::string& name) const;
  bool IsTargetByActionExist(CollectingTypes action) const;
  /// Counters by ascending count; with more than one, the star target is left out.
  std::vector<std::shared_ptr<TargetCounter>> GetTargetContainersForUI() const;
  std::vector<std::string> GetTargetSprites() const;
  /// The container of the first counter (with `skipStars`, the first that is not the star
  /// target), or none.
  const TargetContainer* GetFirstTarget(bool skipStars) const;
  bool IsTotalTargetReached() const;
  bool IsTargetReachedSublevel() const;
  bool WaitForMoveOut() const;

  /// Registers one created block layer of `squareType`: the first counter whose template is named
  /// after the type grows by one and the block object (when given) gets a target marker, which is
  /// returned; none when no counter counts that type.
  TargetComponent* SetSquareTarget(SceneObject* block, SquareTypes squareType);
  /// Marks a piece as a target object when some counter still above 0 has a template whose tag
  /// (the template's name) the piece carries.
  void SetItemTarget(SceneObject& piece);

  // Authoring.
  FieldData& AddNewField();
  /// Removes the last field; the only field is kept.
  bool RemoveField();
  std::vector<std::string> GetTargetsNames() const;
  int32_t GetTargetIndex() const;
  int32_t GetTargetIndex(const std::string& name) const;
  /// Takes catalogue entry `index` as the level's target and creates its logic object.
  bool SetTarget(int32_t index);
  bool SetTargetFromArray() { return SetTarget(targetIndex); }
  const TargetContainer* GetTargetByNameEditor(const std::string& name) const;
  /// The sub-target counts joined with ",".
  std::string GetSaveString() const;
  Target* GetTargetObject() const { return targetObject.get(); }

  int32_t GetHashCode() const { return hashCode; }

  /// Reads the stored fields and checks the level's invariants.
  void Read(RecordReader& r);

 private:
  void CopyFrom(const LevelData& o);
  static void Log(const std::string& message);

  int32_t hashCode;
  std::shared_ptr<const TargetEditorScriptable> targetEditorObject;
  std::vector<TargetContainer> targetEditorArray;
};

}  // namespace cascade
