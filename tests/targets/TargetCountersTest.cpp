// Target counters built from a level's target list, the level-wide target questions and the
// preparation of the target logic object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/LevelTestData.h"
#include "level/LoadingManager.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/World.h"
#include "targets/TargetComponent.h"
#include "targets/TargetKinds.h"

namespace cascade {
namespace {

using nlohmann::json;

// Entries of the shipped catalogue.
constexpr int kStars = 0, kCollectItems = 1, kJelly = 3, kSolid = 4;

// Each test starts from Load, which writes a level and its target list under root and has
// LoadingManager read them back, or from a LevelData filled by hand when only the target logic
// matters. Loaded counters belong to the level inside the returned result, so that result must
// outlive every reference taken from it.
class TargetCounters : public ::testing::Test {
 protected:
  test::TempDataRoot root;

  // The level is taken by value, so the star scores below change only this copy. A second call in
  // one test writes the same two paths again, always for level 7.
  LevelLoadResult Load(const std::vector<json>& entries, json level = test::MiniLevel()) {
    // Three different scores let a test tell from a counter's number alone which star it was built
    // from: 333 can only be star 3.
    level["levelData"]["star1"] = 111;
    level["levelData"]["star2"] = 222;
    level["levelData"]["star3"] = 333;
    root.Write("Levels/Level_7.json", level);
    root.Write("Levels/Targets/TargetLevel7.json", test::TargetList(entries));
    return LoadingManager::LoadForPlay(7);
  }
};

TEST_F(TargetCounters, AreBuiltFromTheTargetList) {
  json collect = test::TargetEntry(kCollectItems, 12, "item_red");
  // Replaces the helper's sprites with two, the second one marked. The display sprite must then be
  // item_blue although item_red comes first.
  collect["sprites"] =
      json::parse(R"([{"icon": "item_red"}, {"icon": "item_blue", "uiSprite": true}])");
  collect["NotFinishUntilMoveOut"] = true;
  json plainIcons = test::TargetEntry(kCollectItems, 3, "item_green");
  // An explicit false must behave like no mark at all, so this entry falls back to its first
  // sprite.
  plainIcons["sprites"][0]["uiSprite"] = false;
  LevelLoadResult res = Load({collect, plainIcons});
  ASSERT_TRUE(res) << res.error;
  ASSERT_EQ(res.level->TargetCounters.size(), 2u);

  const TargetCounter& c = *res.level->TargetCounters[0];
  EXPECT_EQ(c.targetTemplate, "Items/Item") << "first template of the catalogue entry";
  // All three numbers start at the entry's 12. Tests further down lower or raise count, so the
  // starting state is pinned here.
  EXPECT_EQ(c.count, 12);
  EXPECT_EQ(c.preCount, 12);
  EXPECT_EQ(c.GetSavecount(), 12);
  EXPECT_EQ(c.color, -1);
  EXPECT_EQ(c.extraObject, "item_blue") << "the sprite marked for the display";
  EXPECT_EQ(c.extraObjects, (std::vector<std::string>{"item_red", "item_blue"}));
  EXPECT_EQ(c.collectingAction, CollectingTypes::Destroy);
  EXPECT_TRUE(c.NotFinishUntilMoveOut);
  EXPECT_EQ(c.GetTargetName(), "CollectItems");
  EXPECT_EQ(res.level->TargetCounters[1]->extraObject, "item_green") << "else the first sprite";
  // The test sets the flag on the first entry only; one such counter is enough to make the whole
  // level wait.
  EXPECT_TRUE(res.level->WaitForMoveOut());
}

// Three entries go in and two counters come out. A collect target with a count of 0 asks for
// nothing and is dropped, while a block target may say 0 because its number comes from the board.
// The solid block therefore moves up to index 0.
TEST_F(TargetCounters, ManualZeroIsDroppedBlockTargetsFromTheLevelStay) {
  LevelLoadResult res =
      Load({test::TargetEntry(kCollectItems, 0, "item_red"),
            test::TargetEntry(kSolid, 0, "block_solid"), test::TargetEntry(kStars, 2, "star")});
  ASSERT_TRUE(res) << res.error;
  ASSERT_EQ(res.level->TargetCounters.size(), 2u);
  EXPECT_EQ(res.level->TargetCounters[0]->GetTargetName(), "SolidBlock");
  EXPECT_EQ(res.level->TargetCounters[0]->count, 0) << "no board yet";
  EXPECT_TRUE(res.level->IsTargetByNameExist("SolidBlock"));
  EXPECT_FALSE(res.level->IsTargetByNameExist("CollectItems"));
  EXPECT_TRUE(res.level->IsTargetByActionExist(CollectingTypes::Destroy));
  EXPECT_FALSE(res.level->IsTargetByActionExist(CollectingTypes::Spread));
}

TEST_F(TargetCounters, StarTargetCountsStarsOrTheScoreThreshold) {
  json byScore = test::TargetEntry(kStars, 3, "star");
  byScore["ShowTheScoreForStar"]["ShowTheScore"] = true;
  // Copied after the flag is set, so both entries show the score and differ only in their star
  // number: 3 picks star3, 333, and 2 picks star2, 222. The plain star entry keeps its own 2.
  json byScoreTwo = byScore;
  byScoreTwo["CountDrawer"]["count"] = 2;
  LevelLoadResult res = Load({test::TargetEntry(kStars, 2, "star"), byScore, byScoreTwo});
  ASSERT_TRUE(res) << res.error;
  ASSERT_EQ(res.level->TargetCounters.size(), 3u);
  EXPECT_EQ(res.level->TargetCounters[0]->count, 2);
  EXPECT_FALSE(res.level->TargetCounters[0]->ShowsScores());
  EXPECT_EQ(res.level->TargetCounters[1]->count, 333);
  EXPECT_TRUE(res.level->TargetCounters[1]->ShowsScores());
  EXPECT_EQ(res.level->TargetCounters[2]->count, 222);
}

TEST_F(TargetCounters, LevelWideQuestions) {
  // A level with no counters has nothing left to reach and so counts as done, but it has no first
  // target either: callers must check for null before they use the result.
  LevelData empty;
  EXPECT_TRUE(empty.IsTotalTargetReached()) << "no counters";
  EXPECT_TRUE(empty.IsTargetReachedSublevel());
  EXPECT_EQ(empty.GetFirstTarget(false), nullptr);

  LevelLoadResult res =
      Load({test::TargetEntry(kStars, 1, "star"), test::TargetEntry(kCollectItems, 9, "item_red"),
            test::TargetEntry(kCollectItems, 4, "item_blue")});
  ASSERT_TRUE(res) << res.error;
  LevelData& level = *res.level;

  // The display order is not the order of TargetCounters: the list holds red before blue, yet blue
  // comes first here. An index into one must not be used in the other.
  auto ui = level.GetTargetContainersForUI();
  ASSERT_EQ(ui.size(), 2u) << "the star target is left out beside others";
  EXPECT_EQ(ui[0]->extraObject, "item_blue");
  EXPECT_EQ(ui[1]->extraObject, "item_red");
  EXPECT_EQ(level.GetTargetSprites(), (std::vector<std::string>{"item_blue", "item_red"}));
  // The argument decides whether the star target may be returned. With false the first entry wins;
  // with true the search passes over it to the first collect target.
  EXPECT_EQ(level.GetFirstTarget(false)->name, "Stars");
  EXPECT_EQ(level.GetFirstTarget(true)->name, "CollectItems");
  EXPECT_EQ(level.GetTargetsByAction(CollectingTypes::Destroy).size(), 3u);
  EXPECT_TRUE(level.GetTargetsByAction(CollectingTypes::ReachBottom).empty());

  EXPECT_FALSE(level.IsTotalTargetReached());
  // Overshoots on purpose. The counters stand at 1, 9 and 4, so 9 - 100 would give -91 without the
  // clamp at 0.
  for (auto& c : level.TargetCounters) c->changeCount(-100);
  EXPECT_EQ(level.TargetCounters[1]->count, 0) << "never below 0";
  EXPECT_TRUE(level.IsTotalTargetReached());

  // A lone star target is shown.
  LevelLoadResult stars = Load({test::TargetEntry(kStars, 1, "star")});
  ASSERT_TRUE(stars);
  EXPECT_EQ(stars.level->GetTargetContainersForUI().size(), 1u);
}

TEST_F(TargetCounters, CreatedBlockLayersGrowTheirCounterAndCarryAMarker) {
  LevelLoadResult res = Load({test::TargetEntry(kCollectItems, 5, "item_red"),
                              test::TargetEntry(kJelly, 0, "block_jelly")});
  ASSERT_TRUE(res) << res.error;
  LevelData& level = *res.level;
  // A borrowed pointer; the level keeps ownership, so later changes show through it.
  TargetCounter* jelly = level.TargetCounters[1].get();
  World world;
  SceneObject* layer = world.CreateObject("JellyBlock");

  // Both jelly calls raise the counter, which gives 2, though only the first has an object to
  // mark. A null result therefore does not mean that nothing was counted.
  EXPECT_NE(level.SetSquareTarget(layer, SquareTypes::JellyBlock), nullptr);
  EXPECT_EQ(level.SetSquareTarget(nullptr, SquareTypes::JellyBlock), nullptr) << "no object";
  EXPECT_EQ(jelly->count, 2);
  EXPECT_EQ(jelly->preCount, 2);
  EXPECT_EQ(layer->GetComponents<TargetComponent>().size(), 1u) << "one marker per object";
  // This level has no solid block counter, so there is nothing to grow and no marker to return.
  EXPECT_EQ(level.SetSquareTarget(layer, SquareTypes::SolidBlock), nullptr);

  // Pieces carrying the tag of a template a counter still waits for are marked.
  SceneObject* piece = world.CreateObject("piece");
  SceneObject* other = world.CreateObject("other");
  // The counter's template is "Items/Item", and the tag "Item" matches it. The other object keeps
  // its default tag and must stay unmarked.
  piece->tag = "Item";
  level.SetItemTarget(*piece);
  level.SetItemTarget(*other);
  EXPECT_NE(piece->GetComponent<TargetComponent>(), nullptr);
  EXPECT_EQ(other->GetComponent<TargetComponent>(), nullptr);
  // Brings the counter from 5 to 0. A new object is needed afterwards, because piece already
  // carries its marker.
  level.TargetCounters[0]->changeCount(-5);
  SceneObject* late = world.CreateObject("late");
  late->tag = "Item";
  level.SetItemTarget(*late);
  EXPECT_EQ(late->GetComponent<TargetComponent>(), nullptr) << "a finished counter marks none";
}

TEST_F(TargetCounters, TargetKindsPrepareTheirSubTargets) {
  LevelData level;
  // Two fields, so that the block counts below prove to be sums over the whole level and not over
  // one field.
  level.fields.resize(2);
  // Fills the half-open range from..to of one field: 0 to 5 paints five squares, 0 to 4.
  auto set = [&](int field, int from, int to, SquareTypes block, SquareTypes obstacle) {
    for (int i = from; i < to; ++i) {
      level.fields[field].levelSquares[i].block = block;
      level.fields[field].levelSquares[i].obstacle = obstacle;
    }
  };
  set(0, 0, 5, SquareTypes::JellyBlock, SquareTypes::NONE);
  set(1, 0, 7, SquareTypes::JellyBlock, SquareTypes::NONE);
  set(1, 10, 12, SquareTypes::EmptySquare, SquareTypes::SolidBlock);
  set(1, 12, 13, SquareTypes::SolidBlock, SquareTypes::NONE);
  set(1, 20, 23, SquareTypes::EmptySquare, SquareTypes::SugarSquare);
  set(1, 30, 31, SquareTypes::SugarSquare, SquareTypes::NONE);

  struct Case {
    const char* kind;
    std::vector<int> subCounts;
    int firstAfter;
    int amount;
  };
  // Block kinds replace the 0 with what the fields hold: jelly 5 + 7 = 12; solid 2 obstacles + 1
  // block = 3; sugar only its 1 block, as the 3 sugar obstacles are not counted. The other kinds
  // keep their sub-target counts, and collect and ingredients add them into amount: 10 + 5 = 15, 2
  // + 3 = 5.
  const std::vector<Case> cases = {
      {"JellyBlock", {0}, 12, 0},        {"SolidBlock", {0}, 3, 0},     {"SugarSquare", {0}, 1, 0},
      {"CollectItems", {10, 5}, 10, 15}, {"Ingredients", {2, 3}, 2, 5}, {"Stars", {1}, 1, 0},
  };
  for (const auto& c : cases) {
    // The sub-targets must be in place before InitTargetObjects, which prepares the target from
    // them. Clearing first keeps the last case's numbers out.
    level.subTargetsContainers.clear();
    for (int n : c.subCounts) level.subTargetsContainers.emplace_back("", n, "");
    level.targetObject = Target::Create(c.kind);
    ASSERT_NE(level.targetObject, nullptr) << c.kind;
    ASSERT_TRUE(level.InitTargetObjects(false));
    EXPECT_EQ(level.targetObject->subTargetContainers[0].count, c.firstAfter) << c.kind;
    EXPECT_EQ(level.targetObject->amount, c.amount) << c.kind;
  }
  level.targetObject = Target::Create("JellyBlock");
  level.InitTargetObjects(false);
  EXPECT_EQ(level.targetObject->description, "Spread the jelly everywhere");

  level.targetObject = Target::Create("Ingredients");
  level.subTargetsContainers = {SubTargetContainer("", 2, ""), SubTargetContainer("", 3, "")};
  level.InitTargetObjects(false);
  // destAmount and fulledCountPerLevel are reached through the concrete type. The level still owns
  // the object.
  auto* ingredients = dynamic_cast<Ingredients*>(level.targetObject.get());
  ASSERT_NE(ingredients, nullptr);
  EXPECT_EQ(ingredients->destAmount, 5);
  EXPECT_EQ(ingredients->fulledCountPerLevel, (std::vector<int32_t>{0, 0})) << "one per field";
  EXPECT_EQ(Target::Create("Gold"), nullptr);
}

TEST_F(TargetCounters, EmptySubTargetsLeaveTheTargetUnpreparedWithoutALogLine) {
  std::vector<std::string> logged;
  // SetSink hands back the sink it replaces, which is kept so that it can be put back.
  Log::Sink previousSink_ = Log::SetSink([&](const LogEntry& entry) {
    const std::string& m = entry.message;
    logged.push_back(m);
  });
  LevelData level;
  level.target = TargetContainer{};
  level.target->name = "CollectItems";
  level.targetObject = Target::Create("CollectItems");
  level.targetObject->amount = 0;
  EXPECT_TRUE(level.InitTargetObjects(false));
  // Restored before the checks: the temporary sink writes into the local vector and must not stay
  // installed once that is gone. The check above is an EXPECT, so a failure there still reaches
  // this line.
  Log::SetSink(std::move(previousSink_));
  // The streamed logged[0] is evaluated only when the check fails, and then the vector has an
  // entry, so an empty one is never indexed.
  EXPECT_TRUE(logged.empty()) << "a valid level without sub-targets prints nothing: " << logged[0];
  EXPECT_EQ(level.targetObject->amount, 0);
}

}  // namespace
}  // namespace cascade
