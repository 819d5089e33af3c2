// The presentation of a match: the shard burst, the floating score, the masks over the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "board/EntryMasks.h"
#include "items/FireworkSplash.h"
#include "items/ItemTestBoard.h"
#include "items/PopupScore.h"
#include "platform/Rendering.h"
#include "platform/Sprite.h"

namespace cascade::test {
namespace {

/// Objects of the scene, inactive ones included, that satisfy `pred`.
int CountObjects(World& world, const std::function<bool(SceneObject*)>& pred) {
  int n = 0;
  std::function<void(SceneObject*)> walk = [&](SceneObject* o) {
    if (!o->IsDestroying() && pred(o)) ++n;
    for (const auto& c : o->children()) walk(c.get());
  };
  for (const auto& r : world.roots()) walk(r.get());
  return n;
}

class EffectsTest : public ItemBoardTest {
 protected:
  void SetUp() override {
    ItemBoardTest::SetUp();
    nlohmann::json settings = PoolSettings(poolCopies);
    settings["itemsToPool"].push_back({{"objectToPool", "Prefabs/Effects/FireworkSplash"},
                                       {"poolName", "Effects"},
                                       {"amountToPool", 1},
                                       {"shouldExpand", true}});
    root.Write("Scriptable/PoolSettings.json", settings);
    ASSERT_TRUE(ObjectPooler::Instance->LoadSettings());
  }
  void Seconds(double s) { Frames(static_cast<int>(s / kDt) + 2); }
  int Visible(const char* type) {
    return CountObjects(world, [type](SceneObject* o) {
      if (!o->activeInHierarchy()) return false;
      if (std::string(type) == "splash") return o->GetComponent<FireworkSplash>() != nullptr;
      return o->GetComponent<PopupScore>() != nullptr;
    });
  }
};

TEST_F(EffectsTest, MatchedPieceBurstsInItsColourAndTheBurstGoesBackToThePool) {
  Build(3, 3);
  Put(1, 1, ItemsTypes::NONE, 2)->DestroyItem(false, true, nullptr, false);
  world.Frame(kDt);
  ASSERT_EQ(Visible("splash"), 1);
  const int objects = CountObjects(world, [](SceneObject*) { return true; });

  FireworkSplash* splash = world.FindObjectsOfType<FireworkSplash>(false).front();
  int shards = 0;
  for (SpriteRenderer* r : splash->gameObject()->GetComponentsInChildren<SpriteRenderer>()) {
    EXPECT_EQ(r->sortingLayerName, "Effects");
    if (r->gameObject()->name == "Shard") {
      ++shards;
      EXPECT_EQ(r->sprite, Sprites::Get("particle_green"));
    }
  }
  EXPECT_EQ(shards, splash->count);
  const Vec2 at = splash->transform().position();
  EXPECT_NEAR(at.x, At(1, 1)->transform().position().x, 1e-4);
  // Shards are placed for a picture: one drawn mid-burst shows them thrown out.
  Seconds(splash->lifetime / 2);
  world.PrepareDraw();
  float spread = 0;
  for (SpriteRenderer* r : splash->gameObject()->GetComponentsInChildren<SpriteRenderer>())
    spread = std::max(spread, Vec2(r->transform().localPosition).Magnitude());
  EXPECT_GT(spread, 0.5f);

  Seconds(splash->lifetime);
  EXPECT_TRUE(splash->Finished());
  EXPECT_EQ(Visible("splash"), 0);
  // Pooled, not destroyed, and nothing of the burst was left in the scene.
  EXPECT_FALSE(splash->gameObject()->activeSelf());
  EXPECT_EQ(CountObjects(world, [](SceneObject*) { return true; }), objects);

  // Taken again, it replays from the start.
  Put(0, 0, ItemsTypes::NONE, 1)->DestroyItem(false, true, nullptr, false);
  world.Frame(kDt);
  EXPECT_EQ(Visible("splash"), 1);
  EXPECT_LT(splash->Elapsed(), 0.1f);
}

TEST_F(EffectsTest, BurstOutsideThePoolDestroysItself) {
  SceneObject* o = Instantiate("Prefabs/Effects/FireworkSplash");
  ASSERT_NE(o, nullptr) << Templates::LastError();
  Ref<SceneObject> ref(o);
  Seconds(0.6);
  EXPECT_FALSE(ref);
}

TEST_F(EffectsTest, FloatingScoreShowsTheValueInThePieceColourThenGoes) {
  Build(3, 3);
  lm->showPopupScores = true;
  const Vec3 at{0.5f, -1.f, 0};
  struct Case {
    int32_t color;
    std::string expected;  // colour the text must have ("" = the template's own)
  };
  const PopupScore defaults;
  Ref<PopupScore> first;
  for (const Case& c : {Case{0, "red"}, Case{1, "blue"}, Case{5, "orange"}, Case{9, ""}}) {
    SCOPED_TRACE(c.color);
    lm->ShowPopupScore(40, at, c.color);
    auto popups = world.FindObjectsOfType<PopupScore>(false);
    ASSERT_EQ(popups.size(), 1u);
    Ref<PopupScore> popup = popups.front();
    // One that has gone is shown again, from the start and in its new colours.
    if (!first) first = popup;
    EXPECT_EQ(popup.get(), first.get());
    auto* text = popup->gameObject()->GetComponent<TextRenderer>();
    EXPECT_EQ(text->text, "40");
    const Color want =
        c.expected.empty() ? Color::White() : defaults.scoresColors[static_cast<size_t>(c.color)];
    EXPECT_EQ(text->color, want);
    if (!c.expected.empty()) {
      EXPECT_EQ(text->outlineColor, defaults.scoresColorsOutline[static_cast<size_t>(c.color)]);
    }
    EXPECT_GT(text->outlineWidth, 0.f);

    Frames(24);  // about half its lifetime: it has risen, and has not faded much yet
    EXPECT_GT(popup->transform().position().y, at.y + 0.4f);
    EXPECT_GT(text->color.a, 0.8f);
    Seconds(popup->lifetime);
    EXPECT_FALSE(popup && popup->gameObject()->activeInHierarchy());
  }

  // The session's own colours win; with floating scores off nothing shows.
  lm->scoresColors = {Color::Black()};
  lm->scoresColorsOutline = {Color::White()};
  lm->ShowPopupScore(10, at, 0);
  auto popups = world.FindObjectsOfType<PopupScore>(false);
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups.front()->gameObject()->GetComponent<TextRenderer>()->color, Color::Black());
  Seconds(1);
  lm->showPopupScores = false;
  lm->ShowPopupScore(10, at, 0);
  EXPECT_EQ(Visible("popup"), 0);
}

TEST_F(EffectsTest, EntryMasksCoverEveryPlayableSquareAndNoHole) {
  // A plus shape: holes at the four corners of a 3 x 3 field.
  FieldData data = Grid(3, 3, true);
  for (Vec2Int hole : {Vec2Int{0, 0}, Vec2Int{2, 0}, Vec2Int{0, 2}, Vec2Int{2, 2}})
    Cell(data, hole.x, hole.y).block = SquareTypes::NONE;
  field = world.CreateObject("field")->AddComponent<FieldBoard>();
  field->fieldData = data;
  ASSERT_EQ(field->CreateField(), "");
  world.Frame(kDt);

  SceneObject* holder = field->gameObject()->Find(EntryMasks::kHolderName);
  ASSERT_NE(holder, nullptr);
  const auto masks = holder->GetComponentsInChildren<SpriteMask>();
  // Row 0 and row 2 are the middle square alone, row 1 the whole row: one block each.
  EXPECT_EQ(masks.size(), 3u);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      const Square* sq = field->GetSquare(col, row);
      const Vec2 c = sq->transform().position();
      int covering = 0;
      for (const SpriteMask* m : masks) {
        EXPECT_EQ(m->sprite, Sprites::Get(EntryMasks::kMaskSprite));
        const Rect b = m->Bounds();
        // The square's centre and its four sides, just inside.
        const float h = field->squareWidth / 2 - 0.01f;
        bool all = true;
        for (Vec2 p : {c, c + Vec2{h, 0}, c - Vec2{h, 0}, c + Vec2{0, h}, c - Vec2{0, h}})
          all = all && b.Contains(p);
        covering += all ? 1 : 0;
      }
      EXPECT_EQ(covering, sq->IsNone() ? 0 : 1) << col << "," << row;
    }

  // Masks made again replace the old ones.
  EntryMasks::Create(*field);
  world.Frame(kDt);
  EXPECT_EQ(CountObjects(world, [](SceneObject* o) { return o->name == EntryMasks::kHolderName; }),
            1);
}

}  // namespace
}  // namespace cascade::test
