// The game screen's boost buttons, pressed through the pointer on the shipped game.
#include <gtest/gtest.h>

#include "Game.h"
#include "HeadlessSession.h"
#include "boosts/BoostIcon.h"
#include "core/LevelManager.h"
#include "economy/InitScript.h"
#include "level/LevelData.h"
#include "platform/Input.h"
#include "platform/PlayerPrefs.h"
#include "platform/SceneObject.h"
#include "platform/UI.h"

namespace cascade {
namespace {

BoostIcon* ButtonOf(BoostType type) {
  for (const Ref<BoostIcon>& b : LevelManager::THIS->InGameBoosts)
    if (b && b->type == type) return b.get();
  return nullptr;
}

void Click(HeadlessSession& session, SceneObject* o) {
  const Rect r = o->GetComponent<RectTransform>()->ScreenRect();
  const Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
  Input::FeedPointerDown(at);
  session.Step();
  Input::FeedPointerUp(at);
  session.Step();
}

TEST(BoostButtonsTest, ThePlayerBuysAndUsesABoostFromTheGameScreen) {
  HeadlessSession session;
  Options o;
  o.dataRoots = {CASCADE_TEST_DATA};
  o.seed = 1;
  ASSERT_TRUE(session.Init(o));
  ASSERT_TRUE(session.StartLevel(1)) << session.error();
  InitScript::SetGems(60);  // after the first launch has handed out its own
  LevelManager* lm = LevelManager::THIS;
  ASSERT_TRUE(lm->levelData->limitType == LIMIT::MOVES);
  BoostIcon* moves = ButtonOf(BoostType::ExtraMoves);
  BoostIcon* time = ButtonOf(BoostType::ExtraTime);
  ASSERT_TRUE(moves && time);
  EXPECT_TRUE(moves->gameObject()->activeInHierarchy());
  EXPECT_FALSE(time->gameObject()->activeInHierarchy()) << "one limit boost per level kind";

  // No stock: the press opens the shop; its buy button buys three and adds the moves at once.
  const int32_t limit = lm->levelData->limit;
  Click(session, moves->gameObject());
  SceneObject* shop = BoostIcon::BoostShop->gameObject();
  ASSERT_TRUE(shop->activeInHierarchy());
  Click(session, shop->Find("Image/BuyBoost"));
  EXPECT_FALSE(shop->activeInHierarchy());
  EXPECT_EQ(lm->levelData->limit, limit + 5);
  EXPECT_EQ(InitScript::GetBoost(BoostType::ExtraMoves), 2) << "three bought, one used";
  EXPECT_EQ(InitScript::Gems, 30);
  EXPECT_EQ(moves->boostCount->text, "2");
}

}  // namespace
}  // namespace cascade
