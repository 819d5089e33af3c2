#pragma once
// A session, a pool of the shipped piece templates and a small field, for piece tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameComponents.h"
#include "board/BoardTestData.h"
#include "board/FieldBoard.h"
#include "board/Square.h"
#include "core/LevelManager.h"
#include "items/Item.h"
#include "items/ItemBehaviour.h"
#include "items/PopupScore.h"
#include "level/LevelData.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "services/ObjectPooler.h"

namespace cascade::test {

/// Every piece template the pool keeps for the tests, `copies` of each, growing on demand.
inline nlohmann::json PoolSettings(int copies, bool expand = true) {
  nlohmann::json items = nlohmann::json::array();
  for (const char* name : {"Item", "MULTICOLOR", "MARMALADE", "PACKAGE", "VERTICAL_STRIPED",
                           "HORIZONTAL_STRIPED", "INGREDIENT", "SPIRAL", "TimeBomb"})
    items.push_back({{"objectToPool", std::string("Prefabs/Items/") + name},
                     {"poolName", "Items"},
                     {"amountToPool", copies},
                     {"shouldExpand", expand}});
  return {{"itemsToPool", items}};
}

/// A session playing a `cols` x `rows` field of plain floor flowing down, without entry cells
/// (nothing refills), and a pool of the shipped pieces. The loop is stepped by hand.
class ItemBoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::UseMemory();
    Time::Reset();
    Audio::Reset();
    Random::InitState(7);
    RegisterGameComponents();
    ItemBehaviour::finishBonusCounter = 0;
    LevelManager::Score = 0;
    previousSink_ = Log::SetSink([this](const LogEntry& entry) {
      const std::string& line = entry.message;
      traces.push_back(line);
    });
    root.Write("Scriptable/PoolSettings.json", PoolSettings(poolCopies, poolExpands));

    lm = world.CreateObject("controller")->AddComponent<LevelManager>();
    lm->showPopupScores = true;
    lm->fallingCurve = AnimationCurve(std::vector<Keyframe>{{0, 6, 0, 0}, {0.3f, 10, 0, 0}});
    lm->waitAfterFall = 0.03f;  // the game scene's fall speed
    world.Frame(kDt);           // the session starts on the map
    level = std::make_shared<LevelData>();
    level->colorLimit = 5;
    // A target nothing on these boards meets, so no turn end finishes the level.
    TargetContainer never;
    never.name = "CollectItems";
    level->TargetCounters.push_back(
        std::make_shared<TargetCounter>("", 1000, std::vector<SpriteObject>{{"nothing", true}}, -1,
                                        never, false, TargetObject{}, level.get()));
    lm->levelData = level;
    lm->GameStatus = GameState::Playing;  // no entry actions: nothing else runs on the board
    world.CreateObject("pool")->AddComponent<ObjectPooler>();
    world.Frame(kDt);
    Audio::TakePlayed();
  }
  void TearDown() override {
    Log::SetSink(std::move(previousSink_));
    Item::usedItem.reset();
  }

  void Build(int cols, int rows) {
    field = world.CreateObject("field")->AddComponent<FieldBoard>();
    field->fieldData = Grid(cols, rows, false);
    ASSERT_EQ(field->CreateField(), "");
    lm->fieldBoards = {field};
    lm->currentSubLevel = 1;
    // The built field tells the session it is ready at the end of the frame; the session's
    // flight to the field and its idle hint are not part of these tests.
    world.Frame(kDt);
    lm->StopAllCoroutines();
    lm->GameStatus = GameState::Playing;
    Audio::TakePlayed();
  }
  Square* At(int col, int row) const { return field->GetSquare(col, row); }
  /// A piece of `type` and `color` made on the square.
  Item* Put(int col, int row, ItemsTypes type = ItemsTypes::NONE, int32_t color = 0) {
    Item* item = At(col, row)->GenItem(false, type, color, nullptr);
    EXPECT_NE(item, nullptr) << ToString(type);
    // Laid out by hand: the square takes it even with pieces resting above it.
    if (item) At(col, row)->SetItem(item);
    return item;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kDt);
  }
  static bool Pooled(const Item* item) { return !item->gameObject()->activeSelf(); }

  static constexpr double kDt = 1.0 / 60;
  int poolCopies = 4;
  bool poolExpands = true;
  TempRoot root;
  World world;
  LevelManager* lm = nullptr;
  std::shared_ptr<LevelData> level;
  FieldBoard* field = nullptr;
  /// The floating scores on screen, oldest first.
  std::vector<PopupScore*> Popups() const { return world.FindObjectsOfType<PopupScore>(); }
  std::vector<std::string> traces;
  Log::Sink previousSink_;
};

}  // namespace cascade::test
