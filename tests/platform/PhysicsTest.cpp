// Collider queries (layers, casts, activity) and the spinning rigid body.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/Physics2D.h"
#include "platform/Record.h"
#include "platform/Template.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace cascade {
namespace {

// Gives each test its own world. The Physics2D queries are static and take no world, so they
// search whichever world is current, and the helpers below fill this one. The returned pointers
// belong to the world; tests must not delete them or use them after the object is destroyed.
class PhysicsTest : public ::testing::Test {
 protected:
  // The box is centred on pos, so the default size covers half a unit to each side. The layer must
  // be a defined name: NameToLayer answers -1 for others, and a mask test shifts 1 by the layer.
  BoxCollider2D* Box(const std::string& name, Vec3 pos, const char* layer = "Item",
                     Vec2 size = {1, 1}) {
    SceneObject* o = world.CreateObject(name);
    o->transform().localPosition = pos;
    o->layer = LayerMask::NameToLayer(layer);
    auto* b = o->AddComponent<BoxCollider2D>();
    b->size = size;
    return b;
  }
  CircleCollider2D* Circle(const std::string& name, Vec3 pos, float radius,
                           const char* layer = "Item") {
    SceneObject* o = world.CreateObject(name);
    o->transform().localPosition = pos;
    o->layer = LayerMask::NameToLayer(layer);
    auto* c = o->AddComponent<CircleCollider2D>();
    c->radius = radius;
    return c;
  }
  // A prefix and a number, built so g++ 12 sees no overlapping copy in `"b" + to_string(x)`.
  static std::string Named(const char* prefix, int n) {
    std::string s = prefix;
    s += std::to_string(n);
    return s;
  }
  // Keeps the order of the hits, so comparing the result checks their count and sequence as well
  // as which colliders were found.
  static std::vector<std::string> Names(const std::vector<RaycastHit2D>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(h.collider->name());
    return out;
  }

  World world;
  // Masks hold one bit per layer: Item on layer 8 gives 256, and Block on layer 10 gives 1024.
  const int item = LayerMask::GetMask({"Item"});
  const int block = LayerMask::GetMask({"Block"});
};

// The name table is static, so what is defined here outlives the test. The built-in names are only
// looked up; the changes are kept to layers 12 and 13.
TEST(LayerMaskTest, NamesMasksAndDefine) {
  struct Case {
    const char* name;
    int layer;
  } cases[] = {{"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4},
               {"UI", 5},      {"Item", 8},          {"Square", 9},         {"Block", 10}};
  for (const auto& c : cases) {
    EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer) << c.name;
    EXPECT_EQ(LayerMask::LayerToName(c.layer), c.name);
  }
  EXPECT_EQ(LayerMask::NameToLayer("item"), -1);  // names are exact
  EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
  EXPECT_EQ(LayerMask::LayerToName(3), "");
  EXPECT_EQ(LayerMask::LayerToName(32), "");
  // An unknown name adds no bit instead of spoiling the mask: 256 + 1024 = 1280.
  EXPECT_EQ(LayerMask::GetMask({"Item", "Block", "Nope"}), (1 << 8) | (1 << 10));

  EXPECT_TRUE(LayerMask::Define("Wheel", 12));
  EXPECT_EQ(LayerMask::NameToLayer("Wheel"), 12);
  EXPECT_TRUE(LayerMask::Define("Wheel", 13));  // a name lives on one layer only
  EXPECT_EQ(LayerMask::LayerToName(12), "");
  EXPECT_EQ(LayerMask::GetMask({"Wheel"}), 1 << 13);
  // Layers run from 0 to 31, one for each bit of the mask. A refused Define returns false, and an
  // empty name is refused too.
  EXPECT_FALSE(LayerMask::Define("Wheel", 32));
  EXPECT_FALSE(LayerMask::Define("", 14));
  EXPECT_FALSE(LayerMask::Define("Far", -1));
  LayerMask::Define("Wheel", 13);
  EXPECT_TRUE(LayerMask::Define("Scratch", 13));  // frees "Wheel" again
}

// At (0.4, 0) two colliders overlap: the box spans x from -0.5 to 0.5 at z 1, and the circle spans
// 0.1 to 1.1 at z 0. The mask decides which may answer; without one, the lower z wins.
TEST_F(PhysicsTest, PointOverlapHonoursLayersAndDepth) {
  BoxCollider2D* piece = Box("piece", {0, 0, 1});
  CircleCollider2D* tile = Circle("tile", {0.6f, 0, 0}, 0.5f, "Block");
  Vec2 both{0.4f, 0};

  EXPECT_EQ(Physics2D::OverlapPoint(both, item), piece);
  EXPECT_EQ(Physics2D::OverlapPoint(both, block), tile);
  EXPECT_EQ(Physics2D::OverlapPoint(both), tile);  // lower z first
  EXPECT_EQ(Physics2D::OverlapPointAll(both), (std::vector<Collider2D*>{tile, piece}));
  EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 0.5f}, item), piece);  // edges count
  EXPECT_EQ(Physics2D::OverlapPoint({-0.6f, 0}), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint(both, LayerMask::GetMask({"Water"})), nullptr);

  // This flag is static, so it has to be back on before the test ends or later tests would skip
  // triggers. Only the tile is a trigger, which leaves the piece to answer meanwhile.
  Physics2D::queriesHitTriggers = false;
  tile->isTrigger = true;
  EXPECT_EQ(Physics2D::OverlapPoint(both), piece);
  Physics2D::queriesHitTriggers = true;
  EXPECT_EQ(Physics2D::OverlapPoint(both), tile);
}

TEST_F(PhysicsTest, ShapesFollowWorldPositionScaleAndQuarterTurns) {
  SceneObject* board = world.CreateObject("board");
  board->transform().localPosition = {10, 0, 0};
  board->transform().localScale = {2, 2, 1};
  BoxCollider2D* box = Box("box", {1, 0, 0});
  // Passing false keeps the local values, so (1, 0, 0) is now read in the board's doubled space.
  // Keeping the world place instead would give another centre than the one worked out below.
  box->gameObject()->SetParent(board, false);
  box->size = {1, 0.5f};
  box->offset = {0.5f, 0};
  // Centre: 10 + 2 * (1 + 0.5) = 13; half extents 1 by 0.5.
  Rect r = box->Bounds();
  // The left edge is the centre minus the half width, 13 - 1 = 12. The board's scale doubles the
  // size of 1 by 0.5 to 2 by 1.
  EXPECT_FLOAT_EQ(r.x, 12);
  EXPECT_FLOAT_EQ(r.w, 2);
  EXPECT_FLOAT_EQ(r.h, 1);
  // The box reaches from y -0.5 to 0.5, so 0.4 is inside and 0.6 is outside.
  EXPECT_TRUE(box->OverlapPoint({12.1f, 0.4f}));
  EXPECT_FALSE(box->OverlapPoint({12.1f, 0.6f}));

  // The box's origin is at 10 + 2 * 1 = 12. A quarter turn takes the offset (0.5, 0) to (0, 0.5),
  // which the scale doubles, so the centre becomes (12, 1).
  box->gameObject()->transform().localRotation = 90;  // offset turns with it, extents swap
  r = box->Bounds();
  EXPECT_NEAR(r.Center().x, 12, 1e-4);
  EXPECT_NEAR(r.Center().y, 1, 1e-4);
  EXPECT_NEAR(r.w, 1, 1e-4);
  EXPECT_NEAR(r.h, 2, 1e-4);
  // A bounding box around the turned shape would be about 2.12 wide, (2 + 1) * 0.707, so a width
  // of 2 shows that the angle is ignored.
  box->gameObject()->transform().localRotation = 45;  // other angles leave the box upright
  EXPECT_NEAR(box->Bounds().w, 2, 1e-4);

  CircleCollider2D* circle = Circle("circle", {0, 0, 0}, 0.5f);
  // A circle stays round under uneven scale: its radius grows by the largest absolute factor, 0.5
  // * 3 = 1.5. That holds along x too, although the x scale is 1, and the minus sign has no
  // effect.
  circle->transform().localScale = {1, -3, 1};
  EXPECT_TRUE(circle->OverlapPoint({1.45f, 0}));
  EXPECT_FALSE(circle->OverlapPoint({1.55f, 0}));
}

TEST_F(PhysicsTest, LinecastHitsNearestFirstWithinLimit) {
  // Made out of order so the result order comes from the distances alone.
  for (int x : {3, 0, 4, 1, 2}) Box(Named("b", x), {static_cast<float>(x), 0, 0});
  Box("other", {2, 0, 0}, "Block");

  // Each box begins half a unit before its centre, so from x -1 the first is met at 0.5 and the
  // last, b4, at 4.5. "other" lies exactly on b2, and the mask alone keeps it out.
  auto hits = Physics2D::LinecastAll({-1, 0}, {10, 0}, item);
  ASSERT_EQ(Names(hits), (std::vector<std::string>{"b0", "b1", "b2", "b3", "b4"}));
  for (size_t i = 0; i < hits.size(); ++i) {
    EXPECT_FLOAT_EQ(hits[i].distance, 0.5f + static_cast<float>(i));
    EXPECT_FLOAT_EQ(hits[i].point.x, -0.5f + static_cast<float>(i));
  }
  // The limit must be applied after ordering by distance. Taking the first three in creation order
  // would give b3, b0 and b4.
  EXPECT_EQ(Names(Physics2D::LinecastAll({-1, 0}, {10, 0}, item, 3)),
            (std::vector<std::string>{"b0", "b1", "b2"}));
  EXPECT_EQ(Names(Physics2D::LinecastAll({-1, 0}, {10, 0}, block)),
            (std::vector<std::string>{"other"}));

  // Backwards from inside b2: b2 at 0, then b1 and b0.
  hits = Physics2D::LinecastAll({2.2f, 0}, {-0.6f, 0}, item);
  // b2 spans 1.5 to 2.5 and holds the start, so it is hit at distance 0 with the start as its
  // point. The right face of b1 is at 1.5, which gives 2.2 - 1.5 = 0.7.
  ASSERT_EQ(Names(hits), (std::vector<std::string>{"b2", "b1", "b0"}));
  EXPECT_FLOAT_EQ(hits[0].distance, 0);
  EXPECT_FLOAT_EQ(hits[0].point.x, 2.2f);
  EXPECT_FLOAT_EQ(hits[1].distance, 0.7f);

  // A zero-length line inside a collider finds it; elsewhere it finds nothing.
  EXPECT_EQ(Physics2D::Linecast({3, 0.1f}, {3, 0.1f}, item).collider->name(), "b3");
  // A hit converts to bool, false when nothing was met. The row's top is at y 0.5, so y 2 is well
  // clear of it.
  EXPECT_FALSE(Physics2D::Linecast({3, 2}, {3, 2}, item));
  // A line that passes beside the row misses it.
  EXPECT_TRUE(Physics2D::LinecastAll({-1, 0.6f}, {10, 0.6f}).empty());

  // Rays: the direction need not be unit length; the distance bounds the reach.
  EXPECT_EQ(Names(Physics2D::RaycastAll({-1, 0}, {5, 0}, 2.6f, item)),
            (std::vector<std::string>{"b0", "b1", "b2"}));
  // An infinite reach is a valid argument and must still produce finite, usable hits for the whole
  // row.
  EXPECT_EQ(Physics2D::RaycastAll({-1, 0}, {1, 0}, INFINITY, item).size(), 5u);
  EXPECT_FALSE(Physics2D::Raycast({-1, 0}, {-1, 0}, 100, item));
}

// The ring's lowest point is at y 3 - 1 = 2, straight above the origin. Rays just beside it at x
// 1.01, or 0.1 too short, find nothing, and a ray that starts inside reports distance 0.
TEST_F(PhysicsTest, CircleCastMeetsTheRim) {
  Circle("ring", {0, 3, 0}, 1);
  RaycastHit2D hit = Physics2D::Raycast({0, 0}, {0, 1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_FLOAT_EQ(hit.distance, 2);
  EXPECT_FLOAT_EQ(hit.point.y, 2);
  EXPECT_FALSE(Physics2D::Raycast({1.01f, 0}, {0, 1}, 10));
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 1}, 1.9f));
  EXPECT_FLOAT_EQ(Physics2D::Raycast({0, 3.5f}, {0, 1}, 10).distance, 0);
}

// Turns colliders off in one way at a time and back on before the next, so each check has a single
// cause.
TEST_F(PhysicsTest, OnlyActiveEnabledCollidersOfTheCurrentWorldAnswer) {
  BoxCollider2D* box = Box("box", {0, 0, 0});
  SceneObject* parent = world.CreateObject("parent");
  BoxCollider2D* child = Box("child", {5, 0, 0});
  child->gameObject()->SetParent(parent);
  // The line along y 0 crosses the box at x 0 and the child at x 5, so the count tells how many of
  // the two still answer.
  auto hitsBoth = [] { return Physics2D::LinecastAll({-1, 0}, {6, 0}).size(); };
  ASSERT_EQ(hitsBoth(), 2u);

  box->gameObject()->SetActive(false);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
  box->gameObject()->SetActive(true);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), box);
  box->SetEnabled(false);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
  box->SetEnabled(true);
  // The child's own flag is untouched, but an inactive ancestor takes it out of queries; the one
  // hit left is the box.
  parent->SetActive(false);
  EXPECT_EQ(hitsBoth(), 1u);
  parent->SetActive(true);

  Destroy(child);  // gone from queries at once, freed at the end of the frame
  EXPECT_EQ(hitsBoth(), 1u);
  Destroy(box->gameObject());
  // The frame carries out the pending destruction, so box and child must not be used from here on.
  world.Frame(0.02);
  EXPECT_EQ(hitsBoth(), 0u);

  Box("mine", {0, 0, 0});
  {
    // Creating a world makes it the current one, so "mine" is out of reach although it covers the
    // same point. When the block ends, the earlier world becomes current again.
    World other;
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    BoxCollider2D* theirs = other.CreateObject("theirs")->AddComponent<BoxCollider2D>();
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), theirs);
  }
  ASSERT_NE(Physics2D::OverlapPoint({0, 0}), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0})->name(), "mine");
}

// The grid against a test of every collider, while pieces move, change parents, grow, turn and
// leave: the same hits in the same order after every change.
TEST_F(PhysicsTest, GridAnswersAsATestOfEveryColliderWhileThingsMove) {
  // The fixed seed repeats the same run, so a reported round and query can be found again with the
  // same standard library. Adding or moving a draw changes everything after it. Several draws in
  // one statement sit in braces, which C++ evaluates from left to right.
  std::mt19937 rng(7);
  auto uniform = [&rng](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
  };
  std::vector<SceneObject*> rows;
  for (int r = 0; r < 4; ++r) {
    rows.push_back(world.CreateObject(Named("row", r)));
    rows.back()->transform().localPosition = {0, static_cast<float>(-r) * 2, 0};
  }
  std::vector<Collider2D*> all;
  for (int i = 0; i < 60; ++i) {
    // The colliders are dealt out to the four rows in turn. Every third one goes on Block, and
    // every fourth is a circle, giving 15 circles and 45 boxes.
    SceneObject* o = world.CreateObject(Named("c", i), rows[i % rows.size()]);
    o->transform().localPosition = {uniform(-6, 6), uniform(-2, 2), uniform(-1, 1)};
    o->layer = LayerMask::NameToLayer(i % 3 ? "Item" : "Block");
    if (i % 4) {
      all.push_back(o->AddComponent<BoxCollider2D>());
      static_cast<BoxCollider2D*>(all.back())->size = {uniform(0.2f, 1.5f), uniform(0.2f, 1.5f)};
    } else {
      all.push_back(o->AddComponent<CircleCollider2D>());
      static_cast<CircleCollider2D*>(all.back())->radius = uniform(0.1f, 0.8f);
    }
  }
  // One wide enough to bypass the grid's cells.
  all.push_back(Box("wall", {0, -3, 0}, "Item", {40, 0.5f}));

  // The reference answer: asks each collider in turn, without the grid. Intersect gives a fraction
  // of the line, which its length turns into a distance. The stable sort leaves ties, such as
  // several colliders holding the start, in creation order, so the real query must order ties that
  // way too. A limit of 0 means no limit.
  auto expected = [&](Vec2 a, Vec2 b, int mask, size_t limit) {
    std::vector<std::pair<float, std::string>> hits;
    for (Collider2D* c : all) {
      float f = 0;
      const SceneObject* o = c->gameObject();
      if (c->isActiveAndEnabled() && (mask & (1 << o->layer)) && c->Intersect(a, b, f))
        hits.emplace_back(f * Vec2::Distance(a, b), o->name);
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<std::string> names;
    for (const auto& h : hits)
      if (limit == 0 || names.size() < limit) names.push_back(h.second);
    return names;
  };
  // The same for points, ordered by world z with ties in creation order. It tests neither layer
  // nor trigger, because the query it is compared with has no mask and none of these colliders is
  // a trigger.
  auto expectedAt = [&](Vec2 p) {
    std::vector<std::pair<float, std::string>> found;
    for (Collider2D* c : all)
      if (c->isActiveAndEnabled() && c->OverlapPoint(p))
        found.emplace_back(c->transform().position().z, c->gameObject()->name);
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<std::string> names;
    for (const auto& f : found) names.push_back(f.second);
    return names;
  };
  auto compare = [&](int round) {
    for (int q = 0; q < 25; ++q) {
      Vec2 a{uniform(-8, 8), uniform(-9, 3)}, b{uniform(-8, 8), uniform(-9, 3)};
      // The remainders by 2 and 3 mix freely, so each mask is tried with and without a limit:
      // query 0 is every layer limited to 2, query 3 is Item limited to 2, and queries 1 and 2
      // have no limit.
      const int mask = q % 2 ? item : LayerMask::Everything;
      const size_t limit = q % 3 == 0 ? 2 : 0;
      EXPECT_EQ(Names(Physics2D::LinecastAll(a, b, mask, limit)), expected(a, b, mask, limit))
          << "round " << round << " query " << q;
      std::vector<std::string> at;
      for (Collider2D* c : Physics2D::OverlapPointAll(a)) at.push_back(c->name());
      EXPECT_EQ(at, expectedAt(a)) << "round " << round << " point " << q;
    }
  };
  // Comparing before any change separates the causes: a failure in round 0 concerns the first
  // placement, a later one the following of changes.
  compare(0);
  for (int round = 1; round <= 12; ++round) {
    // Ten changes pile up between comparisons, and the same collider may be picked more than once,
    // so the grid has to cope with several changes before the next query.
    for (int k = 0; k < 10; ++k) {
      Collider2D* c = all[rng() % all.size()];
      Transform& t = c->transform();
      switch (rng() % 6) {
        case 0:
          t.localPosition = {uniform(-6, 6), uniform(-2, 2), t.localPosition.z};
          break;
        case 1:
          t.localPosition += Vec3{uniform(-1, 1), uniform(-1, 1), 0};
          break;
        case 2:
          // The draw may pick the row the collider is already under, so setting the same parent
          // again must do no harm.
          c->gameObject()->SetParent(rows[rng() % rows.size()]);
          break;
        case 3:
          // The wall can be drawn here as well, shrinking from 40 wide to at most 3. Circles fail
          // the cast and get only the new offset.
          if (auto* box = dynamic_cast<BoxCollider2D*>(c)) box->size = {uniform(0.2f, 3), 0.5f};
          c->offset = {uniform(-0.5f, 0.5f), 0};
          break;
        case 4:
          t.localRotation = 90.f * static_cast<float>(rng() % 4);
          t.localScale = {uniform(0.5f, 2), uniform(0.5f, 2), 1};
          break;
        default:
          c->gameObject()->SetActive(!c->gameObject()->activeSelf());
      }
    }
    // A whole row moves: every collider under it follows.
    rows[rng() % rows.size()]->transform().localPosition += Vec3{uniform(-2, 2), 0, 0};
    compare(round);
  }

  // Far from the origin, outside the grid's cells.
  BoxCollider2D* far = Box("far", {1000, -500, 0});
  all.push_back(far);
  EXPECT_EQ(Physics2D::OverlapPoint({1000, -500}), far);
  // The line is 20 units long and crosses the box from 999.5 to 1000.5. Casts and point queries
  // are both checked out here.
  EXPECT_EQ(Names(Physics2D::LinecastAll({990, -500}, {1010, -500})),
            (std::vector<std::string>{"far"}));
  far->transform().localPosition = {3, 40, 0};  // into the grid
  EXPECT_EQ(Physics2D::OverlapPoint({3, 40}), far);
  EXPECT_EQ(Physics2D::OverlapPoint({1000, -500}), nullptr);
  // Grown past what the cells hold, then small again: no cell keeps it where it was.
  far->size = {400, 1};
  // At 400 wide around x 3 the box spans -197 to 203, so x 150 is inside. Back at width 1 it spans
  // 2.5 to 3.5 and must no longer answer there.
  EXPECT_EQ(Physics2D::OverlapPoint({150, 40}), far);
  far->size = {1, 1};
  EXPECT_EQ(Physics2D::OverlapPoint({150, 40}), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({3, 40}), far);
  far->transform().localPosition = {-1000, 500, 0};  // out of the grid again
  EXPECT_EQ(Physics2D::OverlapPoint({3, 40}), nullptr);
  EXPECT_EQ(Names(Physics2D::LinecastAll({2, 40}, {4, 40})), (std::vector<std::string>{}));
  EXPECT_EQ(Physics2D::OverlapPoint({-1000, 500}), far);
}

// Repeats the spin in double precision and compares angle and speed after 50 steps, then steps the
// body by hand.
TEST_F(PhysicsTest, RigidBodySpinsAndSlowsInFixedSteps) {
  SceneObject* wheel = world.CreateObject("wheel");
  auto* body = wheel->AddComponent<Rigidbody2D>();
  body->angularVelocity = -720;
  body->angularDrag = 0.5f;
  Physics2D::Install();
  // If the second call added another hook, each frame would step the body twice and the angle
  // would not match.
  Physics2D::Install();  // once per world

  double rotation = 0, velocity = -720;
  float last = body->angularVelocity;
  for (int step = 0; step < 50; ++step) {
    // A frame of exactly one fixed step runs one physics step, which keeps the body and the
    // reference below in pace.
    world.Frame(Time::fixedDeltaTime);
    // The turn uses the speed from before the drag, so these two lines must keep their order. With
    // a step of 0.02, the first turn is -14.4 degrees and the speed then falls to -720 / 1.01,
    // about -712.9.
    rotation += velocity * Time::fixedDeltaTime;
    velocity /= 1 + 0.5 * Time::fixedDeltaTime;
    EXPECT_LT(std::fabs(body->angularVelocity), std::fabs(last));
    last = body->angularVelocity;
  }
  EXPECT_NEAR(body->angularVelocity, velocity, 1e-2);
  // fmod keeps the sign of its input: -370 gives -10, and adding 360 gives 350. The body keeps its
  // angle from 0 up to but not including 360, so both sides must be wrapped alike.
  double expected = std::fmod(rotation, 360.0);
  if (expected < 0) expected += 360;
  EXPECT_NEAR(wheel->transform().localRotation, expected, 1e-2);
  EXPECT_GE(wheel->transform().localRotation, 0);
  EXPECT_LT(wheel->transform().localRotation, 360);

  // Inactive bodies stand still; stepping by hand works without the hook.
  wheel->SetActive(false);
  float before = wheel->transform().localRotation;
  Physics2D::Step(0.1f);
  EXPECT_EQ(wheel->transform().localRotation, before);
  wheel->SetActive(true);
  Physics2D::Step(0.1f);
  EXPECT_NE(wheel->transform().localRotation, before);
}

// Drag alone only approaches zero; a slow body must come to rest so a caller can wait for it.
TEST_F(PhysicsTest, RigidBodyComesToRestBelowItsSleepSpeed) {
  auto* body = world.CreateObject("wheel")->AddComponent<Rigidbody2D>();
  body->angularVelocity = 90;
  body->angularDrag = 1;
  int steps = 0;
  // The step limit turns a body that never falls asleep into a failed check instead of an endless
  // loop.
  while (!body->IsSleeping() && steps < 100000) {
    Physics2D::Step(Time::fixedDeltaTime);
    ++steps;
  }
  EXPECT_TRUE(body->IsSleeping());
  EXPECT_LT(steps, 100000);
  // Sleeping means truly still: one more step must leave the angle exactly equal, not merely
  // close.
  const float at = body->transform().localRotation;
  Physics2D::Step(Time::fixedDeltaTime);
  EXPECT_EQ(body->transform().localRotation, at);
}

TEST_F(PhysicsTest, ReadsAuthoredFieldsAndNamesBadOnes) {
  TemplateContext ctx;
  auto* box = Box("box", {0, 0, 0});
  auto json = nlohmann::json::parse(R"({"offset": [0.5, 1], "size": [2, 3], "isTrigger": true})");
  RecordReader r(json, "Prefabs/Piece.json", "components[0]");
  box->Read(r, ctx);
  r.Finish();
  EXPECT_EQ(box->offset, Vec2(0.5f, 1));
  EXPECT_EQ(box->size, Vec2(2, 3));
  EXPECT_TRUE(box->isTrigger);

  auto* circle = Circle("circle", {0, 0, 0}, 1);
  auto* body = circle->gameObject()->AddComponent<Rigidbody2D>();
  auto json2 =
      nlohmann::json::parse(R"({"radius": 0.25, "angularVelocity": 30, "angularDrag": 2})");
  // One record holds the fields of two components. Each reads its own from it, and Finish comes
  // once, after both.
  RecordReader r2(json2, "Prefabs/Wheel.json");
  circle->Read(r2, ctx);
  body->Read(r2, ctx);
  r2.Finish();
  EXPECT_FLOAT_EQ(circle->radius, 0.25f);
  EXPECT_FLOAT_EQ(body->angularVelocity, 30);
  EXPECT_FLOAT_EQ(body->angularDrag, 2);

  // Each record has one bad value, either out of range or of the wrong type, and the name of the
  // field the error must report.
  struct Bad {
    const char* json;
    const char* field;
  } bad[] = {{R"({"size": [1, -1]})", "size"},
             {R"({"size": 3})", "size"},
             {R"({"isTrigger": 1})", "isTrigger"},
             {R"({"radius": -0.5})", "radius"},
             {R"({"angularDrag": -1})", "angularDrag"},
             {R"({"sleepAngularVelocity": -1})", "sleepAngularVelocity"}};
  for (const auto& b : bad) {
    auto j = nlohmann::json::parse(b.json);
    RecordReader rr(j, "Prefabs/Bad.json");
    try {
      // The record must go to a component that reads the field, or the bad value would not be
      // looked at. The collider field isTrigger goes to the box with size.
      std::string f = b.field;
      if (f == "radius") {
        circle->Read(rr, ctx);
      } else if (f == "angularDrag" || f == "sleepAngularVelocity") {
        body->Read(rr, ctx);
      } else {
        box->Read(rr, ctx);
      }
      // Reached only when Read accepted the bad value. An exception of another type is not caught
      // here and fails the test through gtest.
      ADD_FAILURE() << "accepted " << b.json;
    } catch (const DataError& e) {
      EXPECT_EQ(e.file(), "Prefabs/Bad.json");
      EXPECT_EQ(e.field(), b.field);
    }
  }
}

}  // namespace
}  // namespace cascade
