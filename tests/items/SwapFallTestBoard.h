#pragma once
// A played board with real falls, a camera for pointer drags and a destroying pipeline.
#include <string>
#include <vector>

#include "board/BoardTestData.h"
#include "core/AnimationCurve.h"
#include "items/DestroyingPipeline.h"
#include "items/ItemTestBoard.h"
#include "matching/BonusItemCombiner.h"
#include "matching/Combine.h"
#include "platform/Camera.h"
#include "platform/Input.h"

namespace cascade::test {

/// Four or more in a line make a vertical striped piece.
class FourMakesStriped : public BonusItemCombiner {
 public:
  ItemsTypes GetBonusCombine(const Combine& combine, std::vector<ItemTemplate>& foundItems,
                             ItemsTypes) override {
    foundItems.clear();
    return combine.items.size() >= 4 ? ItemsTypes::VERTICAL_STRIPED : ItemsTypes::NONE;
  }
};

/// ItemBoardTest with input, a camera and a pipeline.
class SwapFallBoardTest : public ItemBoardTest {
 protected:
  void SetUp() override {
    ItemBoardTest::SetUp();
    Input::Install();
    Input::Reset();
    level->limitType = LIMIT::MOVES;
    level->limit = 10;
    camera = world.CreateObject("camera")->AddComponent<Camera>();
    world.CreateObject("pipeline")->AddComponent<DestroyingPipeline>();
  }
  void TearDown() override {
    Input::Reset();
    ItemBoardTest::TearDown();
  }

  /// Builds `data` as the played field.
  void BuildFrom(FieldData data) {
    field = world.CreateObject("field")->AddComponent<FieldBoard>();
    field->fieldData = std::move(data);
    ASSERT_EQ(field->CreateField(), "");
    lm->fieldBoards = {field};
    lm->currentSubLevel = 1;
    world.Frame(kDt);
    lm->StopAllCoroutines();
    lm->GameStatus = GameState::Playing;
    Audio::TakePlayed();
  }
  /// One piece per character: '0'..'4' a simple piece of that colour, '.' none.
  void Paint(const std::vector<std::string>& rows) {
    for (int row = 0; row < static_cast<int>(rows.size()); ++row)
      for (int col = 0; col < static_cast<int>(rows[row].size()); ++col)
        if (rows[row][col] != '.') Put(col, row, ItemsTypes::NONE, rows[row][col] - '0');
  }
  Item* Piece(int col, int row) const { return At(col, row)->GetItem(); }
  Vec2 Screen(Vec2 world) const { return camera->WorldToScreenPoint(world); }
  /// Presses on `piece` and drags by `delta` world units, one frame each.
  void Drag(Item* piece, Vec2 delta) {
    const Vec2 from = piece->transform().position();
    Input::FeedPointerDown(Screen(from));
    world.Frame(kDt);
    Input::FeedPointerMove(Screen(from + delta));
    world.Frame(kDt);
  }
  void Release() {
    Input::FeedPointerUp(Input::mousePosition());
    world.Frame(kDt);
  }
  /// Steps past a swap, then until the turn is over and nothing falls; false after `seconds`.
  bool Settle(double seconds = 5) {
    world.Step(0.5, kDt);
    return world.StepUntil(
        [this] {
          if (lm->findMatchesStarted) return false;
          for (Item* i : field->GetItems())
            if (i->falling || i->needFall || i->destroying) return false;
          return true;
        },
        seconds, kDt);
  }
  static bool Played(const std::vector<std::string>& sounds, const std::string& clip) {
    for (const std::string& s : sounds)
      if (s == clip) return true;
    return false;
  }

  Camera* camera = nullptr;
};

}  // namespace cascade::test
