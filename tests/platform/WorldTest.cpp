// Objects, components, handles, hooks and the order of one frame.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace cascade {
namespace {

// Drives a World by hand and checks what its objects and components do in a frame. Test components
// append strings to one shared log from their hooks, so a test states the expected calls as a list
// and compares the whole log; clearing it between steps limits each comparison to the calls made
// since. The fixture empties the log and owns a fresh World, which Frame and Step move on. Event,
// Random and the choice of the current world are tested at the end without that fixture.
std::vector<std::string> g_log;

// Writes its tag before the hook name, so several recorders can share a log and still be told
// apart: one tagged "a" logs "a.Awake".
struct Recorder : Component {
  std::string tag;
  explicit Recorder(std::string t = "r") : tag(std::move(t)) {}
  void Awake() override { g_log.push_back(tag + ".Awake"); }
  void OnEnable() override { g_log.push_back(tag + ".OnEnable"); }
  void Start() override { g_log.push_back(tag + ".Start"); }
  void Update() override { g_log.push_back(tag + ".Update"); }
  void FixedUpdate() override { g_log.push_back(tag + ".FixedUpdate"); }
  void LateUpdate() override { g_log.push_back(tag + ".LateUpdate"); }
  void OnDisable() override { g_log.push_back(tag + ".OnDisable"); }
  void OnDestroy() override { g_log.push_back(tag + ".OnDestroy"); }
};

// Logs without a tag, so a world should hold one probe at a time. Each routine waits before it
// logs, which means that starting it adds nothing to the log; an entry appears only when the world
// resumes it in its phase.
struct FrameOrderProbe : Component {
  Routine Frames() {
    for (;;) {
      co_await NextFrame{};
      g_log.push_back("routine.frame");
    }
  }
  Routine EndOfFrames() {
    for (;;) {
      co_await WaitForEndOfFrame{};
      g_log.push_back("routine.endOfFrame");
    }
  }
  Routine Fixed() {
    for (;;) {
      co_await WaitForFixedUpdate{};
      g_log.push_back("routine.fixed");
    }
  }
  void Start() override {
    StartCoroutine(Frames());
    StartCoroutine(EndOfFrames());
    StartCoroutine(Fixed());
  }
  void Update() override { g_log.push_back("Update"); }
  void FixedUpdate() override { g_log.push_back("FixedUpdate"); }
  void LateUpdate() override { g_log.push_back("LateUpdate"); }
};

class WorldTest : public ::testing::Test {
 protected:
  // The log is a global and outlives the fixture, so entries from an earlier test, including those
  // of its dying world, must go before whole lists are compared.
  void SetUp() override { g_log.clear(); }
  World world;
};

TEST_F(WorldTest, LifecycleHooksRunInOrder) {
  SceneObject* o = world.CreateObject("A");
  o->AddComponent<Recorder>("a");
  // Awake and OnEnable run inside AddComponent on an active object, before any frame. Start is
  // held back for the first frame.
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  g_log.clear();
  world.Frame(0.001);  // too short for a fixed step
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
  g_log.clear();
  o->SetActive(false);
  o->SetActive(true);
  // SetActive calls the hooks at once, with no frame in between. Awake and Start do not come
  // again.
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.OnDisable", "a.OnEnable"}));
  g_log.clear();
  world.Destroy(o);
  EXPECT_TRUE(g_log.empty()) << "destroy is deferred to the end of the frame";
  world.Frame(0.001);
  // An object marked for destruction between frames still gets its Update and LateUpdate in the
  // next one. OnDisable comes before OnDestroy, so a component can undo in OnDisable what it set
  // up in OnEnable.
  EXPECT_EQ(g_log,
            (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

// Logs Start and nothing else, so an empty log means that nobody started, however many frames have
// run.
struct Starter : Component {
  std::string tag;
  explicit Starter(std::string t) : tag(std::move(t)) {}
  void Start() override { g_log.push_back(tag + ".Start"); }
};
// Hooks found through a base, or declared out of reach, still run.
struct UpdatesInBase : Component {
  void Update() override { g_log.push_back("base.Update"); }
};
// Overrides nothing itself. Seeing "base.Update" in the log shows that an override one level up
// counts as the component's own hook.
struct InheritsUpdate : UpdatesInBase {};
struct PrivateLateUpdate : Component {
 private:
  void LateUpdate() override { g_log.push_back("private.LateUpdate"); }
};

TEST_F(WorldTest, StartWaitsUntilLiveAndKeepsItsFirstPlace) {
  world.CreateObject("a")->AddComponent<Starter>("a");
  Starter* b = world.CreateObject("b")->AddComponent<Starter>("b");
  world.CreateObject("c")->AddComponent<Starter>("c");
  // Disabled before its first frame, b still has its Start pending; a and c do not wait for it.
  b->SetEnabled(false);
  world.Frame(0.001);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.Start", "c.Start"}));
  g_log.clear();
  // Repeated frames show that the pending Start is not run while b is disabled, and that a and c
  // are not started twice.
  for (int i = 0; i < 3; ++i) world.Frame(0.001);
  EXPECT_TRUE(g_log.empty());

  // Enabled again together with a newer one: the older starts first.
  world.CreateObject("d")->AddComponent<Starter>("d");
  // d was added before this call, yet b starts first: the order follows when components were
  // added, not when they were enabled.
  b->SetEnabled(true);
  world.Frame(0.001);
  EXPECT_EQ(g_log, (std::vector<std::string>{"b.Start", "d.Start"}));
  g_log.clear();
  b->SetEnabled(false);
  b->SetEnabled(true);
  world.Frame(0.001);
  EXPECT_TRUE(g_log.empty()) << "Start runs once";

  // One set aside and destroyed never starts, and leaves nothing behind.
  Starter* e = world.CreateObject("e")->AddComponent<Starter>("e");
  // Here the object is switched off rather than the component. That holds Start back just the
  // same.
  e->gameObject()->SetActive(false);
  world.Frame(0.001);
  world.Destroy(e->gameObject());
  world.Frame(0.001);
  EXPECT_TRUE(g_log.empty());

  world.CreateObject("f")->AddComponent<InheritsUpdate>();
  world.CreateObject("g")->AddComponent<PrivateLateUpdate>();
  world.Frame(0.001);
  EXPECT_EQ(g_log, (std::vector<std::string>{"base.Update", "private.LateUpdate"}));
}

TEST_F(WorldTest, InactiveObjectAwakesWhenFirstActivated) {
  SceneObject* parent = world.CreateObject("P");
  parent->SetActive(false);
  // The child is never switched off itself. Its inactive parent alone makes it inactive in the
  // hierarchy, so Awake is put off until the parent is activated, and then runs before OnEnable.
  SceneObject* child = world.CreateObject("C", parent);
  child->AddComponent<Recorder>("c");
  EXPECT_TRUE(g_log.empty());
  EXPECT_FALSE(child->activeInHierarchy());
  parent->SetActive(true);
  EXPECT_EQ(g_log, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
}

TEST_F(WorldTest, OneFrameInOrder) {
  world.CreateObject("probe")->AddComponent<FrameOrderProbe>();
  std::vector<std::string> hooks;
  world.AddHook(FramePhase::FixedStep, [&] { g_log.push_back("hook.fixed"); });
  world.AddHook(FramePhase::Input, [&] { g_log.push_back("hook.input"); });
  world.AddHook(FramePhase::Tweens, [&] { g_log.push_back("hook.tweens"); });
  world.AddHook(FramePhase::Draw, [&] { g_log.push_back("hook.draw"); });
  world.Frame(0.02);  // Start runs here and the routines begin waiting
  g_log.clear();
  world.Frame(0.02);  // exactly one fixed step
  // Compares the complete frame, so moving any phase breaks the test. Routines resume after the
  // component hooks of their phase: fixed ones after FixedUpdate and its hook, NextFrame between
  // Update and LateUpdate, and end of frame after drawing.
  EXPECT_EQ(g_log, (std::vector<std::string>{"FixedUpdate", "hook.fixed", "routine.fixed",
                                             "hook.input", "Update", "routine.frame", "LateUpdate",
                                             "hook.tweens", "hook.draw", "routine.endOfFrame"}));
}

TEST_F(WorldTest, FixedStepsFollowScaledTime) {
  world.CreateObject("A")->AddComponent<Recorder>("a");
  // A frame of zero length gets Start out of the way without adding any time towards a fixed step,
  // so the count below begins from nothing.
  world.Frame(0.0);
  Time::timeScale = 0.5f;
  g_log.clear();
  world.Frame(0.08);  // 0.04 scaled seconds: two fixed steps of 0.02
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "a.FixedUpdate"), 2);
  EXPECT_NEAR(Time::deltaTime, 0.04f, 1e-6);
  EXPECT_NEAR(Time::unscaledDeltaTime, 0.08f, 1e-6);
  Time::timeScale = 0;
  g_log.clear();
  // 0.1 real seconds times a scale of 0 adds no scaled time, so no fixed step falls due.
  world.Frame(0.1);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "a.FixedUpdate"), 0);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "a.Update"), 1) << "Update runs when paused";
}

TEST_F(WorldTest, HandlesReadEmptyAfterDestroy) {
  SceneObject* o = world.CreateObject("A");
  auto* r = o->AddComponent<Recorder>();
  Ref<SceneObject> ro = o;
  Ref<Recorder> rc = r;
  world.Destroy(o);
  // A handle follows the object's real life and not the request to destroy it, so code that runs
  // later in the same frame may still reach it.
  EXPECT_TRUE(ro) << "still there until the end of the frame";
  world.Frame(0.01);
  EXPECT_FALSE(ro);
  // The component was not destroyed by name. Its handle empties because its object went, and get()
  // then gives null instead of a stale pointer.
  EXPECT_FALSE(rc);
  EXPECT_EQ(rc.get(), nullptr);
}

struct Idler : Recorder {
  using Recorder::Recorder;
  std::function<void()> onUpdate;
  // Logs first and calls onUpdate afterwards, so this entry stands ahead of whatever the callback
  // causes in other components.
  void Update() override {
    Recorder::Update();
    if (onUpdate) onUpdate();
  }
};

// Twelve components, so the frame's flags span more than one word: idle ones are passed over
// by every hook; one woken or destroyed by an earlier Update is called, or not, in its place.
TEST_F(WorldTest, IdleComponentsArePassedOverUntilWoken) {
  std::vector<Idler*> cs;
  for (int i = 0; i < 12; ++i)
    cs.push_back(world.CreateObject("o")->AddComponent<Idler>(std::to_string(i)));
  for (int i = 1; i < 12; ++i) cs[static_cast<size_t>(i)]->SetIdle(true);
  // A frame exactly one fixed step long runs FixedUpdate once, so all three update hooks show up
  // in each frame's list.
  const double step = Time::fixedDeltaTime;
  world.Frame(step);  // Start
  // Returns the entries containing "Update", which also matches FixedUpdate and LateUpdate, and
  // empties the log. Start, OnDisable and OnDestroy are dropped, so destroying a component does
  // not disturb the lists.
  auto hooks = [] {
    std::vector<std::string> out;
    for (const std::string& e : g_log)
      if (e.find("Update") != std::string::npos) out.push_back(e);
    g_log.clear();
    return out;
  };
  hooks();
  // Component 0 updates first. 10 is woken in time for this frame's Update and LateUpdate but has
  // missed FixedUpdate, which ran earlier. 11 is destroyed and then woken, and waking must not
  // bring its calls back.
  cs[0]->onUpdate = [&] {
    cs[10]->SetIdle(false);
    Destroy(cs[11]);
    cs[11]->SetIdle(false);
  };
  world.Frame(step);
  EXPECT_EQ(hooks(), (std::vector<std::string>{"0.FixedUpdate", "0.Update", "10.Update",
                                               "0.LateUpdate", "10.LateUpdate"}));
  // Going idle takes effect at once: 0 has already had FixedUpdate and Update in this frame but
  // gets no LateUpdate, and the next frame passes it over entirely.
  cs[0]->onUpdate = [&] { cs[0]->SetIdle(true); };
  world.Frame(step);
  EXPECT_EQ(hooks(), (std::vector<std::string>{"0.FixedUpdate", "10.FixedUpdate", "0.Update",
                                               "10.Update", "10.LateUpdate"}));
  world.Frame(step);
  EXPECT_EQ(hooks(), (std::vector<std::string>{"10.FixedUpdate", "10.Update", "10.LateUpdate"}));
}

TEST_F(WorldTest, DestroyingAComponentKeepsItsObject) {
  SceneObject* o = world.CreateObject("A");
  Ref<Recorder> rc = o->AddComponent<Recorder>();
  // Destroying a component must take only that component. The object stays, can be found by name
  // and no longer lists the recorder.
  Destroy(rc.get());
  world.Frame(0.01);
  EXPECT_FALSE(rc);
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(world.Find("A"), o);
}

TEST_F(WorldTest, DelayedDestroyWaitsScaledSeconds) {
  Ref<SceneObject> o = world.CreateObject("A");
  world.Destroy(o.get(), 0.5f);
  // 0.45 seconds fall short of the 0.5 second delay, and the further 0.1 brings the total to 0.55.
  // Staying clear of exactly 0.5 keeps rounding of the summed frame times out of the result.
  world.Step(0.45, 0.05);
  EXPECT_TRUE(o);
  world.Step(0.1, 0.05);
  EXPECT_FALSE(o);
}

TEST_F(WorldTest, LookupsByNamePathAndType) {
  SceneObject* canvas = world.CreateObject("Canvas");
  SceneObject* banner = world.CreateObject("Banner", canvas);
  SceneObject* buttons = world.CreateObject("Buttons", banner);
  SceneObject* buy = world.CreateObject("Buy", buttons);
  buy->AddComponent<Recorder>("buy");
  // A path given to an object starts at its children and leaves out its own name. The world takes
  // a path from a root, or a bare name at any depth.
  EXPECT_EQ(canvas->Find("Banner/Buttons/Buy"), buy);
  EXPECT_EQ(canvas->Find("Banner/Nope"), nullptr);
  EXPECT_EQ(world.Find("Canvas/Banner/Buttons/Buy"), buy);
  EXPECT_EQ(world.Find("Buy"), buy);
  EXPECT_EQ(buy->Path(), "Canvas/Banner/Buttons/Buy");
  EXPECT_NE(canvas->GetComponentInChildren<Recorder>(), nullptr);
  // The search upwards begins with the object itself, so a component on buy is its own answer.
  EXPECT_EQ(buy->GetComponentInParent<Recorder>(), buy->GetComponent<Recorder>());
  EXPECT_NE(world.FindObjectOfType<Recorder>(), nullptr);
  // Only banner is switched off. Buy, two levels below, becomes inactive with it, which is what
  // the searches after this depend on.
  banner->SetActive(false);
  EXPECT_EQ(world.Find("Buy"), nullptr) << "finding by name sees active objects only";
  EXPECT_EQ(canvas->Find("Banner/Buttons/Buy"), buy) << "paths reach inactive children";
  EXPECT_EQ(world.FindObjectOfType<Recorder>(), nullptr);
  EXPECT_NE(world.FindObjectOfType<Recorder>(true), nullptr);
}

// A name no object has is answered without a walk, so the answer must follow every way a
// name comes and goes: creation, renaming (whole or appended), destruction, many names.
TEST_F(WorldTest, FindFollowsNamesAsTheyChange) {
  for (int i = 0; i < 3000; ++i) world.CreateObject("filler " + std::to_string(i));
  SceneObject* o = world.CreateObject("Plain");
  EXPECT_EQ(world.Find("Score"), nullptr);
  // A plain assignment to the field, with no call on the world. The lookup has to notice the
  // change all the same.
  o->name = "Score";
  EXPECT_EQ(world.Find("Score"), o) << "renamed after creation";
  EXPECT_EQ(world.Find("Plain"), nullptr) << "the old name is gone";
  o->name += "Board";
  EXPECT_EQ(world.Find("Score"), nullptr);
  EXPECT_EQ(world.Find("ScoreBoard"), o);
  // Parent and child now share a name, so destroying them must remove it twice. Forgetting only
  // one would leave a trace of a name that nobody has.
  world.CreateObject("ScoreBoard", o);
  world.Destroy(o);
  world.Frame(0.02);
  EXPECT_EQ(world.Find("ScoreBoard"), nullptr) << "destroyed with its child of the same name";
  SceneObject* later = world.CreateObject("ScoreBoard");
  EXPECT_EQ(world.Find("ScoreBoard"), later) << "a name that comes back";
}

TEST_F(WorldTest, TransformsFollowParents) {
  SceneObject* p = world.CreateObject("P");
  SceneObject* c = world.CreateObject("C", p);
  p->transform().localPosition = {10, 0};
  p->transform().localRotation = 90;
  p->transform().localScale = {2, 2, 1};
  c->transform().localPosition = {1, 0};
  // The parent's scale, rotation and position apply in that order: (1, 0) doubles to (2, 0), turns
  // by 90 degrees to (0, 2) and moves by (10, 0) to (10, 2).
  Vec3 w = c->transform().position();
  EXPECT_NEAR(w.x, 10, 1e-4);
  EXPECT_NEAR(w.y, 2, 1e-4);
  // Takes a world position and works back through the parent: (0, 0) less (10, 0) is (-10, 0),
  // turned back by 90 degrees (0, 10), halved (0, 5) as the local position.
  c->transform().SetPosition({0, 0});
  Vec3 back = c->transform().position();
  EXPECT_NEAR(back.x, 0, 1e-4);
  EXPECT_NEAR(back.y, 0, 1e-4);
  // Reparenting keeps the world position by default.
  SceneObject* q = world.CreateObject("Q");
  q->transform().localPosition = {-5, 3};
  c->transform().SetPosition({4, 4});
  // q has neither rotation nor scale, so keeping world x at 4 under a parent at -5 gives a local x
  // of 4 + 5 = 9.
  c->SetParent(q);
  EXPECT_NEAR(c->transform().position().x, 4, 1e-4);
  EXPECT_NEAR(c->transform().localPosition.x, 9, 1e-4);
  // With false the local position is kept instead, so the child moves in the world when its parent
  // changes.
  c->SetParent(p, false);
  EXPECT_NEAR(c->transform().localPosition.x, 9, 1e-4);
}

TEST_F(WorldTest, SceneLoadKeepsOnlyMarkedRoots) {
  std::vector<std::string> loaded;
  // Stands in for real scene data: it notes the name and creates one object that can be recognised
  // later.
  world.SetSceneLoader([&](World& w, const std::string& name) {
    loaded.push_back(name);
    w.CreateObject("from-" + name);
    return true;
  });
  Ref<SceneObject> keep = world.CreateObject("Keep");
  Ref<SceneObject> drop = world.CreateObject("Drop");
  world.DontDestroyOnLoad(keep.get());
  world.LoadScene("game");
  EXPECT_TRUE(drop) << "a scene loads at the end of the frame";
  world.Frame(0.01);
  EXPECT_TRUE(keep);
  EXPECT_FALSE(drop);
  EXPECT_EQ(loaded, std::vector<std::string>{"game"});
  // The loader's own object has no mark, yet it is there after the load, so clearing the old scene
  // must not catch what the new one creates.
  EXPECT_NE(world.Find("from-game"), nullptr);
  EXPECT_EQ(world.activeScene(), "game");
}

TEST(EventTest, SubscribeAndUnsubscribeWhileFiring) {
  Event<> ev;
  std::vector<int> calls;
  // Declared ahead of both handlers because the first one captures it by reference before the
  // second has been subscribed. The real token is filled in below, before the first firing.
  Event<>::Token second = 0;
  ev.Subscribe([&] {
    calls.push_back(1);
    ev.Unsubscribe(second);                     // not called any more this firing
    ev.Subscribe([&] { calls.push_back(3); });  // called from the next firing on
  });
  second = ev.Subscribe([&] { calls.push_back(2); });
  ev.Invoke();
  EXPECT_EQ(calls, std::vector<int>{1});
  calls.clear();
  ev.Invoke();
  // The first handler runs again, removes a token that is already gone, which does nothing, and
  // adds another copy of handler 3. That copy waits for a third firing, so 3 appears once here.
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));
  int owner = 0;
  Event<int> withArg;
  int sum = 0;
  withArg.Subscribe([&](int v) { sum += v; }, &owner);
  withArg.Subscribe([&](int v) { sum += 10 * v; }, &owner);
  withArg(2);
  // Both handlers were subscribed with the same owner address, so one call drops them. The sum
  // stays at 2 + 20 = 22, and the 5 fired afterwards adds nothing.
  withArg.UnsubscribeOwner(&owner);
  withArg(5);
  EXPECT_EQ(sum, 22);
  Event<> empty;
  empty.Invoke();  // no handler: nothing happens
}

TEST(RandomTest, SeededAndEmptyRanges) {
  Random::InitState(42);
  std::vector<int> a;
  for (int i = 0; i < 8; ++i) a.push_back(Random::Range(0, 100));
  Random::InitState(42);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Random::Range(0, 100), a[i]);
  // The upper bound is exclusive, so (3, 3) holds no number. An empty or reversed range gives back
  // its first argument: 3 here, 5 for (5, 2).
  EXPECT_EQ(Random::Range(3, 3), 3);
  EXPECT_EQ(Random::Range(5, 2), 5);
  for (int i = 0; i < 100; ++i) {
    int v = Random::Range(0, 2);
    EXPECT_TRUE(v == 0 || v == 1);
  }
  Random::InitState(7);
  uint32_t s1 = Random::ClockSeed();
  Random::InitState(7);
  EXPECT_EQ(Random::ClockSeed(), s1) << "a given seed makes clock-seeded generators repeat";
}

}  // namespace
}  // namespace cascade

namespace cascade {
namespace {

TEST(WorldLifetimes, TheCurrentWorldIsTheNewestLiveOneWhateverOrderTheyEnd) {
  auto first = std::make_unique<World>();
  auto second = std::make_unique<World>();
  auto third = std::make_unique<World>();
  EXPECT_EQ(&World::Current(), third.get());
  // Ending a world that is not the current one must leave the current one alone, and must also
  // drop it from the succession, so that third is followed by first.
  second.reset();  // ends out of order
  EXPECT_EQ(&World::Current(), third.get());
  third.reset();
  ASSERT_TRUE(World::HasCurrent());
  EXPECT_EQ(&World::Current(), first.get()) << "never the world that ended first";
}

}  // namespace
}  // namespace cascade
