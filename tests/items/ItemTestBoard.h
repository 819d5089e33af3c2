#pragma once
// A session, a pool of the shipped piece templates and a small field, for piece tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/BoardComponents.h"
#include "board/BoardTestData.h"
#include "board/FieldBoard.h"
#include "board/Square.h"
#include "board/SquareSeams.h"
#include "core/LevelManager.h"
#include "items/Item.h"
#include "items/ItemBehaviour.h"
#include "items/ItemComponents.h"
#include "items/ItemSeams.h"
#include "level/LevelData.h"
#include "platform/Audio.h"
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
    Item::InstallFalling(false);  // pieces land at once unless a test asks for real falls
    SquareSeams::Reset();
    RegisterBoardComponents();
    RegisterItemComponents();
    ItemBehaviour::finishBonusCounter = 0;
    LevelManager::Score = 0;
    ItemSeams::OnItemsCounted = [this](const std::vector<Item*>& items) {
      for (Item* i : items) counted.emplace_back(i);
    };
    ItemSeams::OnPopupScore = [this](int32_t value, Vec3, int32_t color) {
      popups.push_back({value, color});
    };
    ItemSeams::Log = [this](const std::string& line) { traces.push_back(line); };
    root.Write("Scriptable/PoolSettings.json", PoolSettings(poolCopies, poolExpands));

    lm = world.CreateObject("controller")->AddComponent<LevelManager>();
    world.Frame(kDt);  // the session starts on the map
    level = std::make_shared<LevelData>();
    level->colorLimit = 5;
    lm->levelData = level;
    lm->GameStatus = GameState::Playing;  // no entry actions: nothing else runs on the board
    world.CreateObject("pool")->AddComponent<ObjectPooler>();
    world.Frame(kDt);
    Audio::TakePlayed();
  }
  void TearDown() override {
    ItemSeams::OnItemsCounted = nullptr;
    ItemSeams::OnPopupScore = nullptr;
    ItemSeams::Log = nullptr;
    SquareSeams::Reset();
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
    Item* item = ItemSeams::GenItem(At(col, row), false, type, color);
    EXPECT_NE(item, nullptr) << ToString(type);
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
  std::vector<Ref<Item>> counted;
  struct Popup {
    int32_t value, color;
  };
  std::vector<Popup> popups;
  std::vector<std::string> traces;
};

}  // namespace cascade::test
