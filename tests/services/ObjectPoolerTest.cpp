// The object pool: filling at start, taking and returning copies, growth, reset and settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameComponents.h"
#include "board/BoardTestData.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/World.h"
#include "services/IPoolable.h"
#include "services/ObjectPooler.h"

namespace cascade {
namespace {

/// A component with per-use state, as pieces and effects have.
struct PoolProbe : Component, IPoolable {
  // A test sets this to mimic state left over from a use; OnTakenFromPool must clear it.
  bool used = false;
  // Clearing this makes the copy refuse to be handed out.
  bool poolable = true;
  int putBack = 0;
  void OnTakenFromPool() override { used = false; }
  void OnPutBack() override { ++putBack; }
  bool CanBePooled() const override { return poolable; }
};

// Builds one element of itemsToPool. The path names the template file without its extension, while
// copies are later asked for by the template's own name.
nlohmann::json Entry(const std::string& path, const std::string& parent, int amount, bool expand) {
  return {{"objectToPool", path},
          {"poolName", parent},
          {"amountToPool", amount},
          {"shouldExpand", expand},
          {"inEditor", false}};
}

class ObjectPoolerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameComponents();
    // The prefab below refers to the component by this string, so it must be registered before the
    // pool makes copies.
    Templates::Register<PoolProbe>("PoolProbe");
    // The probe sits on the root and on a child, so tests can tell whether the pool reaches the
    // whole copy.
    nlohmann::json thing = {
        {"name", "Thing"},
        {"components", {{{"type", "PoolProbe"}}}},
        {"children", {{{"name", "Glow"}, {"components", {{{"type", "PoolProbe"}}}}}}}};
    root.Write("Prefabs/Test/Thing.json", thing);
    root.Write("Prefabs/Test/Grow.json", nlohmann::json{{"name", "Grow"}});
    // One fixed pool of two copies, one that starts with a single copy and may grow, and one whose
    // template file is never written.
    WriteSettings({Entry("Prefabs/Test/Thing", "Things", 2, false),
                   Entry("Prefabs/Test/Grow", ObjectPooler::DefaultRootObjectPoolName, 1, true),
                   Entry("Prefabs/Test/Missing", "Things", 3, true)});
  }
  // Puts back the sink a test replaced. That sink writes to a vector local to the test body, which
  // is gone by now, so it must not stay installed.
  void TearDown() override { Log::SetSink(std::move(previousSink_)); }
  Log::Sink previousSink_;

  // Replaces the settings file. Call it before StartPool, since the pool is filled from the
  // settings when it starts.
  void WriteSettings(const std::vector<nlohmann::json>& items) {
    nlohmann::json settings;
    settings["itemsToPool"] = items;
    root.Write("Scriptable/PoolSettings.json", settings);
  }
  // Adding the component does not fill the pool; the frame that follows runs its Start.
  ObjectPooler* StartPool() {
    ObjectPooler* p = world.CreateObject("Pool")->AddComponent<ObjectPooler>();
    world.Frame(0.01);  // Start fills the pool
    return p;
  }
  // Looks at the pool's own list, so it shows what the pool still knows of, in use or not.
  std::vector<SceneObject*> Copies(ObjectPooler* p, const std::string& name) {
    std::vector<SceneObject*> out;
    for (const auto& pb : p->pooledObjects)
      if (pb->name == name) out.push_back(pb->gameObject());
    return out;
  }

  // Declared before the world, so the template files outlive the objects made from them.
  test::TempRoot root;
  World world;
};

TEST_F(ObjectPoolerTest, StartMakesTheConfiguredInactiveCopiesUnderTheirParents) {
  ObjectPooler* pool = StartPool();
  EXPECT_EQ(ObjectPooler::Instance, pool);
  EXPECT_EQ(pool->SettingsError(), "");
  ASSERT_EQ(pool->pooledObjects.size(), 3u) << "the missing template is skipped";
  auto things = Copies(pool, "Thing");
  ASSERT_EQ(things.size(), 2u);
  for (SceneObject* o : things) {
    EXPECT_FALSE(o->activeSelf());
    ASSERT_NE(o->parent(), nullptr);
    EXPECT_EQ(o->parent()->name, "Things");
    // A named parent is created beneath the pool's own object, unlike the default root parent
    // checked below.
    EXPECT_EQ(o->parent()->parent(), pool->gameObject());
  }
  auto grow = Copies(pool, "Grow");
  ASSERT_EQ(grow.size(), 1u);
  EXPECT_EQ(grow[0]->parent()->name, "Pooled Objects");
  EXPECT_EQ(grow[0]->parent()->parent(), nullptr) << "the root pool parent is a root object";

  // A second fill tops up to the configured amounts rather than adding them again, so 2 + 1 stays
  // 3.
  pool->Fill();
  EXPECT_EQ(pool->pooledObjects.size(), 3u) << "copies already there count";
}

TEST_F(ObjectPoolerTest, TakenCopiesAreActiveUntilPutBackAndAFixedPoolRunsOut) {
  ObjectPooler* pool = StartPool();
  std::vector<std::string> log;
  previousSink_ = Log::SetSink([&log](const LogEntry& entry) {
    const std::string& line = entry.message;
    log.push_back(line);
  });

  // The second argument is the object asking for the copy; its name, "Pool", ends up in the log
  // line checked below.
  SceneObject* a = pool->GetPooledObject("Thing", pool->gameObject());
  SceneObject* b = pool->GetPooledObject("Thing");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(pool->GetPooledObject("Thing"), nullptr) << "no free copy and no growth";
  // The third argument asks for an active copy, and the fourth lets the pool hand out one already
  // in use.
  EXPECT_EQ(pool->GetPooledObject("Thing", nullptr, true, true), a) << "any copy when allowed";
  EXPECT_EQ(pool->pooledObjects.size(), 3u);

  pool->PutBack(a);
  EXPECT_FALSE(a->activeSelf());
  SceneObject* again = pool->GetPooledObject("Thing", nullptr, false, false);
  EXPECT_EQ(again, a);
  EXPECT_FALSE(again->activeSelf()) << "asked for an inactive copy";

  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[0], "Thing unpooled by Pool");
  // Four requests come before PutBack but only three lines come before this one, so one of those
  // requests logs nothing.
  EXPECT_EQ(log[3], "Thing pooled");
}

TEST_F(ObjectPoolerTest, AnEntryThatMayExpandGrowsByOneCopyWhenExhausted) {
  ObjectPooler* pool = StartPool();
  SceneObject* first = pool->GetPooledObject("Grow");
  // The single configured copy is in use, so this request has to make another, which goes under
  // the same parent as the first.
  SceneObject* second = pool->GetPooledObject("Grow");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(Copies(pool, "Grow").size(), 2u);
  EXPECT_EQ(second->parent()->name, "Pooled Objects");
}

TEST_F(ObjectPoolerTest, CopiesAreFoundByTemplateNameOnly) {
  ObjectPooler* pool = StartPool();
  EXPECT_EQ(pool->GetPooledObject("Prefabs/Test/Thing"), nullptr);
  // Its entry may expand, but there is no template file to copy, so the result is null rather than
  // an error.
  EXPECT_EQ(pool->GetPooledObject("Missing"), nullptr) << "growth needs the template";
  EXPECT_EQ(pool->GetPooledObject("Nothing"), nullptr);
  EXPECT_NE(pool->GetPooledObject("Thing"), nullptr);
}

TEST_F(ObjectPoolerTest, ACopyStartsEveryUseWithItsStateReset) {
  ObjectPooler* pool = StartPool();
  SceneObject* copy = pool->GetPooledObject("Thing");
  ASSERT_NE(copy, nullptr);
  auto probes = copy->GetComponentsInChildren<PoolProbe>(true);
  ASSERT_EQ(probes.size(), 2u);
  for (PoolProbe* p : probes) p->used = true;

  pool->PutBack(copy);
  for (PoolProbe* p : probes) EXPECT_EQ(p->putBack, 1);
  // The other copy is free as well, so this asserts that the same one comes back; otherwise the
  // probes below would prove nothing.
  ASSERT_EQ(pool->GetPooledObject("Thing"), copy);
  for (PoolProbe* p : probes) EXPECT_FALSE(p->used) << "children are reset too";
}

TEST_F(ObjectPoolerTest, ACopyThatRefusesPoolingIsNeverHandedOut) {
  ObjectPooler* pool = StartPool();
  auto things = Copies(pool, "Thing");
  // Only the root's probe refuses, and that is enough to rule out the whole copy.
  things[0]->GetComponent<PoolProbe>()->poolable = false;
  EXPECT_EQ(pool->GetPooledObject("Thing"), things[1]);
  // One copy refuses, the other is in use and the entry may not grow, so nothing is left to hand
  // out.
  EXPECT_EQ(pool->GetPooledObject("Thing"), nullptr);
}

TEST_F(ObjectPoolerTest, ACopyThatIsGoingIsNeverHandedOutAndIsForgotten) {
  ObjectPooler* pool = StartPool();
  auto things = Copies(pool, "Thing");
  world.Destroy(things[0]);  // gone at the end of the frame; going already
  EXPECT_EQ(pool->GetPooledObject("Thing"), things[1]);
  // No frame has run since the Destroy, so the pool itself dropped the dying copy from its list.
  EXPECT_EQ(Copies(pool, "Thing").size(), 1u);

  // A copy under a folder that is going goes with it.
  SceneObject* grow = Copies(pool, "Grow")[0];
  SceneObject* folder = world.CreateObject("Doomed");
  grow->SetParent(folder);
  world.Destroy(folder);
  // The copy was not destroyed directly, so the pool has to notice that its parent is going. The
  // entry may expand, which is why a new copy comes back instead of null.
  SceneObject* fresh = pool->GetPooledObject("Grow");
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, grow) << "a new copy is made instead";
  EXPECT_EQ(Copies(pool, "Grow"), std::vector<SceneObject*>{fresh});
}

TEST_F(ObjectPoolerTest, HidingDeactivatesAndDestroyingForgetsTheCopiesOfATemplate) {
  ObjectPooler* pool = StartPool();
  SceneObject* a = pool->GetPooledObject("Thing");
  SceneObject* g = pool->GetPooledObject("Grow");
  pool->HideObjects("Thing");
  EXPECT_FALSE(a->activeSelf());
  EXPECT_TRUE(g->activeSelf());

  // The Ref turns false once its object is destroyed, so it can be tested after the frame, when
  // the raw pointer `a` must no longer be used.
  Ref<SceneObject> ref = a;
  pool->DestroyObjects("Thing");
  EXPECT_TRUE(Copies(pool, "Thing").empty());
  // The fixed pool is not refilled after its copies are destroyed, so requests find nothing from
  // here on.
  EXPECT_EQ(pool->GetPooledObject("Thing"), nullptr);
  world.Frame(0.01);
  EXPECT_FALSE(ref) << "destroyed by the end of the frame";
  EXPECT_EQ(Copies(pool, "Grow").size(), 1u);
}

TEST_F(ObjectPoolerTest, BadSettingsAreReportedWithFileAndFieldAndLeaveAnEmptyPool) {
  // Replaces the valid settings from SetUp before the pool starts; the negative amount is what
  // makes them bad.
  WriteSettings({Entry("Prefabs/Test/Thing", "Things", -1, false)});
  ObjectPooler* pool = StartPool();
  EXPECT_NE(pool->SettingsError().find("PoolSettings"), std::string::npos) << pool->SettingsError();
  // The message gives the full path to the field, with the index of the entry in the list.
  EXPECT_NE(pool->SettingsError().find("itemsToPool[0].amountToPool"), std::string::npos)
      << pool->SettingsError();
  EXPECT_TRUE(pool->pooledObjects.empty());
  EXPECT_EQ(pool->GetPooledObject("Thing"), nullptr);
}

}  // namespace
}  // namespace cascade
