// Templates and scenes: building trees, nested templates, references, errors, scene loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/Camera.h"
#include "platform/Physics2D.h"
#include "platform/Rendering.h"
#include "platform/Resources.h"
#include "platform/Sprite.h"
#include "platform/Template.h"
#include "platform/UI.h"
#include "platform/World.h"

namespace cascade {
namespace {

namespace fs = std::filesystem;

// Entries are appended in the order the Awake calls run, so comparing the whole vector checks the
// order as well as the content. SetUp empties it, and so do tests that build more than once and
// want one build's entries alone.
std::vector<std::string> g_log;

// Counts the object itself plus its descendants, so a leaf gives 1. Inactive objects count too:
// the Item tree is Item, Halo, Core, Extra and Hidden, which gives 5 although Hidden is switched
// off.
size_t CountTree(const SceneObject* o) {
  size_t n = 1;
  for (const auto& c : o->children()) n += CountTree(c.get());
  return n;
}

/// Logs its Awake with what it could see then: its label, whether its references were set, and
/// the size of the whole tree it belongs to.
struct Probe : Component {
  std::string label;
  // Both references are given in JSON as paths such as "Halo/Core", and a path starts at the
  // object that holds the component. They stay unset when the key is absent, which the log shows
  // as "-".
  Ref<SceneObject> target;
  Ref<SpriteRenderer> renderer;
  // An override in an including file is read into the component that is already there. Halo's
  // second Probe entry gives just a label, and the target "Core" read from Glow still stands
  // afterwards, so an absent key must leave its field alone.
  void Read(RecordReader& r, TemplateContext& ctx) override {
    r.Read("label", label);
    ctx.ReadObject(r, "target", target);
    ctx.ReadComponent(r, "renderer", renderer);
  }
  // Climbs to the topmost parent before counting. If Awake ran while the tree was still being
  // built, or before the object was attached to its parent, the logged size would come out too
  // small and the comparison would fail.
  void Awake() override {
    const SceneObject* root = gameObject();
    while (root->parent()) root = root->parent();
    g_log.push_back(label + " target=" + (target ? target->name.str() : "-") +
                    " renderer=" + (renderer ? renderer->name() : "-") +
                    " tree=" + std::to_string(CountTree(root)));
  }
};

// Gives each test a World of its own and a temporary resource directory. Tests put JSON there with
// Write, build from it through Templates, and then look at the objects and at g_log.
class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Resource roots are global state, so the old list is kept here and put back in TearDown.
    // Otherwise later tests would search a directory that has been deleted.
    saved_ = Resources::Roots();
    // The random number keeps two test processes running at once out of each other's files, and
    // the test name tells the directories of one process apart.
    root_ = fs::temp_directory_path() /
            ("cascade_templates_" + std::to_string(std::random_device{}()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_);
    // The temporary directory holds nothing but what Write puts there. The test data root is
    // listed beside it for resources the tests name without writing them.
    Resources::SetRoots({root_, CASCADE_TEST_DATA});
    Sprites::Clear();
    Templates::RegisterEngineComponents();
    // The string is what the "type" key in the JSON must say. Registration runs before each test,
    // so registering the same name again has to be harmless.
    Templates::Register<Probe>("Probe");
    g_log.clear();
  }
  void TearDown() override {
    // Objects go first because their renderers hold sprites that the next line drops from the
    // cache.
    world_.DestroyAll();
    Sprites::Clear();
    Resources::SetRoots(saved_);
    std::error_code ec;
    // The overload with an error code does not throw, so a directory that cannot be removed does
    // not fail the test.
    fs::remove_all(root_, ec);
  }
  // Takes the name as Templates does, without extension: "Prefabs/Glow" becomes Prefabs/Glow.json
  // under root_. Writing a name again replaces the old text. The stream is a temporary that closes
  // at the end of its statement, so the file is complete when this returns.
  void Write(const std::string& resource, const std::string& text) {
    fs::path p = root_ / (resource + ".json");
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }

  // Templates::Instantiate is given no world, yet its objects land here: the failure tests look
  // for leftovers among these roots.
  World world_;
  std::vector<fs::path> saved_;
  fs::path root_;
};

// The inner template. Its Probe refers to "Core", which exists inside this file, so the reference
// must resolve the same way when another file includes it. The single number for scale applies to
// x and y and leaves z at 1.
constexpr const char* kGlow = R"({
  "name": "Glow", "tag": "Glow", "position": [1, 0], "scale": 2,
  "components": [
    {"type": "SpriteRenderer", "sprite": "test_star", "sortingOrder": 1},
    {"type": "Probe", "label": "glow", "target": "Core"}
  ],
  "children": [{"name": "Core"}]
})";

// The outer template includes Glow as "Halo" and changes parts of it. Position and rotation
// replace Glow's values, the two component entries match existing components by type, and "Extra"
// is added after Glow's own child. The item's Probe reaches into the included part with
// "Halo/Core".
constexpr const char* kItem = R"({
  "name": "Item", "layer": "Item",
  "components": [
    {"type": "SpriteRenderer", "sprite": "test_circle"},
    {"type": "Probe", "label": "item", "target": "Halo/Core", "renderer": "Halo"}
  ],
  "children": [
    {"template": "Prefabs/Glow", "name": "Halo", "position": [0, 2], "rotation": 90,
     "components": [{"type": "SpriteRenderer", "sortingOrder": 7},
                    {"type": "Probe", "label": "halo"}],
     "children": [{"name": "Extra", "components": [{"type": "Probe", "label": "extra"}]}]},
    {"name": "Hidden", "active": false, "components": [{"type": "Probe", "label": "hidden"}]}
  ]
})";

// Builds Item once and checks each kind of merge: values kept, values replaced, components read
// again and children appended.
TEST_F(TemplateTest, NestedTemplateTakesOverridesAndKeepsItsOwnPaths) {
  Write("Prefabs/Glow", kGlow);
  Write("Prefabs/Item", kItem);
  SceneObject* item = Templates::Instantiate("Prefabs/Item");
  ASSERT_NE(item, nullptr) << Templates::LastError();
  EXPECT_EQ(Templates::LastError(), "");

  EXPECT_EQ(item->name, "Item");
  EXPECT_EQ(item->layer, LayerMask::NameToLayer("Item"));
  SceneObject* halo = item->Find("Halo");
  ASSERT_NE(halo, nullptr);
  EXPECT_EQ(halo->tag, "Glow");                                 // from the template
  EXPECT_EQ(halo->transform().localPosition, (Vec3{0, 2, 0}));  // overridden
  EXPECT_EQ(halo->transform().localRotation, 90.f);             // overridden
  EXPECT_EQ(halo->transform().localScale, (Vec3{2, 2, 1}));     // from the template
  // The override re-read the template's renderer instead of adding a second one.
  ASSERT_EQ(halo->GetComponents<SpriteRenderer>().size(), 1u);
  EXPECT_EQ(halo->GetComponent<SpriteRenderer>()->sortingOrder, 7);
  // The override names just sortingOrder, so the sprite from Glow must survive the second read.
  EXPECT_EQ(halo->GetComponent<SpriteRenderer>()->sprite, Sprites::Get("test_star"));
  ASSERT_EQ(halo->GetComponents<Probe>().size(), 1u);
  EXPECT_EQ(halo->GetComponent<Probe>()->label, "halo");
  // The included file's children come first and the including file's are added behind them, so
  // "Core" keeps index 0.
  ASSERT_EQ(halo->childCount(), 2u);
  EXPECT_EQ(halo->GetChild(0)->name, "Core");
  EXPECT_EQ(halo->GetChild(1)->name, "Extra");

  SceneObject* hidden = item->Find("Hidden");
  ASSERT_NE(hidden, nullptr);
  // Hidden is built and can be found, but it is off. That is why its Probe has no entry in the log
  // below, while it still counts towards tree=5.
  EXPECT_FALSE(hidden->activeInHierarchy());
  EXPECT_TRUE(item->activeInHierarchy());

  // References were set before any Awake, every Awake saw the whole tree, in tree order, and
  // the template's own "Core" resolved inside the template, not from the outer root.
  EXPECT_EQ(g_log, (std::vector<std::string>{
                       "item target=Core renderer=Halo tree=5",
                       "halo target=Core renderer=- tree=5",
                       "extra target=- renderer=- tree=5",
                   }));
  // The log compares names. These two lines compare pointers, so both references must reach the
  // one Core under Halo and not another object of that name.
  EXPECT_EQ(item->GetComponent<Probe>()->target.get(), halo->Find("Core"));
  EXPECT_EQ(halo->GetComponent<Probe>()->target.get(), halo->Find("Core"));
}

// What a build made, object by object: enough to tell two builds of one template apart.
std::string Describe(const SceneObject* o, const std::string& indent = "") {
  const Transform& t = o->transform();
  // Numbers go through std::to_string, which prints six decimals, so smaller differences between
  // two builds do not show.
  std::string out = indent + o->name + (o->activeSelf() ? "" : " (off)") + " layer " +
                    std::to_string(o->layer) + " tag " + o->tag + " at " +
                    std::to_string(t.localPosition.x) + "," + std::to_string(t.localPosition.y) +
                    " rot " + std::to_string(t.localRotation) + " scale " +
                    std::to_string(t.localScale.x) + "," + std::to_string(t.localScale.y) + "\n";
  // Components are listed in their stored order, so two builds with the same components in another
  // order give different text.
  for (const auto& c : o->components()) {
    // Uses the dynamic type through the base reference. The text differs between compilers, but it
    // is the same for equal types within one run, which is enough for a comparison.
    out += indent + "  " + typeid(*c).name();
    if (auto* r = dynamic_cast<const SpriteRenderer*>(c.get()))
      out +=
          " " + (r->sprite ? r->sprite->name : "-") + " order " + std::to_string(r->sortingOrder);
    if (auto* p = dynamic_cast<const Probe*>(c.get()))
      out += " " + p->label + " -> " + (p->target ? p->target->name.str() : "-");
    out += "\n";
  }
  // The deeper indent records the depth, so the same objects hung under different parents give
  // different text.
  for (const auto& child : o->children()) out += Describe(child.get(), indent + "  ");
  return out;
}

// Compares two ways of building the same tree: straight from parsed JSON, and from a file through
// the cache. The first pass of the loop decodes the file and later passes reuse the result, so a
// value lost in the cached form shows up in Describe or in the log.
TEST_F(TemplateTest, RepeatedBuildsMakeWhatReadingTheFileMakes) {
  Write("Prefabs/Glow", kGlow);
  Write("Prefabs/Item", kItem);
  // InstantiateJson reads every key of the tree; Instantiate builds a file again from what its
  // first build decoded.
  SceneObject* read = Templates::InstantiateJson(nlohmann::json::parse(kItem), "Item.json");
  ASSERT_NE(read, nullptr) << Templates::LastError();
  // A copy, because the loop clears g_log before each build.
  const std::vector<std::string> readLog = g_log;
  for (int build = 0; build < 3; ++build) {
    SCOPED_TRACE(build);
    g_log.clear();
    SceneObject* item = Templates::Instantiate("Prefabs/Item");
    ASSERT_NE(item, nullptr) << Templates::LastError();
    EXPECT_EQ(Describe(item), Describe(read));
    // The objects of earlier builds are still in the world, but each build has its own root, so
    // the logged tree sizes stay at 5.
    EXPECT_EQ(g_log, readLog);
  }
  // A file planned as part of another builds alone as it reads.
  SceneObject* glow = Templates::Instantiate("Prefabs/Glow");
  ASSERT_NE(glow, nullptr) << Templates::LastError();
  EXPECT_EQ(Describe(glow),
            Describe(Templates::InstantiateJson(nlohmann::json::parse(kGlow), "Glow.json")));
}

// Checks that cached builds notice edits once the cache is cleared, and that failures repeat. The
// edit below searches for "Glow" followed by the position key, which matches the tag and not the
// name; the six characters replaced are the word with its quotes.
TEST_F(TemplateTest, ErrorsAndEditsReadTheSameOnEveryBuild) {
  Write("Prefabs/Glow", kGlow);
  Write("Prefabs/Item", kItem);
  ASSERT_NE(Templates::Instantiate("Prefabs/Item"), nullptr) << Templates::LastError();
  // This second build comes from the cache filled by the line before.
  ASSERT_EQ(Templates::Instantiate("Prefabs/Item")->Find("Halo")->tag, "Glow");

  // An edit shows after ClearCache, in the file and in the files that include it.
  Write("Prefabs/Glow",
        std::string(kGlow).replace(std::string(kGlow).find("\"Glow\", \"pos"), 6, "\"Lamp\""));
  EXPECT_EQ(Templates::Instantiate("Prefabs/Item")->Find("Halo")->tag, "Glow");  // still cached
  Templates::ClearCache();
  EXPECT_EQ(Templates::Instantiate("Prefabs/Item")->Find("Halo")->tag, "Lamp");

  struct Case {
    const char* what;
    // The first string is the whole text of the included file. The second is a part of the
    // expected error, which names Glow.json although the build was asked for Item.
    std::string glow, message;
  };
  const std::vector<Case> cases = {
      {"a component field of the included file",
       R"({"components": [{"type": "SpriteRenderer", "sortingOrdr": 1}]})",
       "Glow.json: components[0].sortingOrdr: unknown field"},
      {"a layer no longer known", R"({"layer": "Nowhere"})", "Glow.json: layer: unknown layer"},
      {"an object key of the included file", R"({"children": [{"nme": "Core"}]})",
       "Glow.json: children[0].nme: unknown field"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Write("Prefabs/Glow", c.glow);
    // Without this the earlier Glow would still be used and the faulty text would not be read.
    Templates::ClearCache();
    // The second pass checks that a failed build leaves nothing behind that would turn the next
    // one into a success or change its message.
    for (int build = 0; build < 2; ++build) {
      EXPECT_EQ(Templates::Instantiate("Prefabs/Item"), nullptr);
      EXPECT_NE(Templates::LastError().find(c.message), std::string::npos)
          << Templates::LastError();
    }
  }
  // After the failures a good file must build again, so no error may stick.
  Write("Prefabs/Glow", kGlow);
  Templates::ClearCache();
  EXPECT_NE(Templates::Instantiate("Prefabs/Item"), nullptr) << Templates::LastError();
}

// Covers two things: a position passed to Instantiate is in world space and replaces the authored
// one, and an object authored as inactive gets no Awake until it is switched on.
TEST_F(TemplateTest, PlacesAtWorldPositionUnderParentAndAuthoredInactiveStaysAsleep) {
  Write("Prefabs/Ball", R"({"name": "Ball", "position": [9, 9],
                           "components": [{"type": "Probe", "label": "ball"}]})");
  Write("Prefabs/Off", R"({"active": false, "components": [{"type": "Probe", "label": "off"}]})");
  SceneObject* parent = world_.CreateObject("Board");
  parent->transform().localPosition = {1, 1, 0};
  parent->transform().localScale = {2, 2, 1};

  // The authored position [9, 9] must have no effect here.
  SceneObject* ball = Instantiate("Prefabs/Ball", Vec3{3, 4, 0}, parent);
  ASSERT_NE(ball, nullptr) << Templates::LastError();
  EXPECT_EQ(ball->parent(), parent);
  EXPECT_EQ(ball->transform().position(), (Vec3{3, 4, 0}));
  // The parent sits at (1, 1) with scale 2, so world (3, 4) becomes ((3 - 1) / 2, (4 - 1) / 2) =
  // (1, 1.5) in its space.
  EXPECT_EQ(ball->transform().localPosition, (Vec3{1, 1.5f, 0}));

  SceneObject* off = Instantiate("Prefabs/Off");
  ASSERT_NE(off, nullptr);
  EXPECT_EQ(off->name, "Off");  // a nameless template's root takes the file's name
  EXPECT_FALSE(off->activeSelf());
  // The tree size of 2 counts Board as well, so the ball was already under its parent when its
  // Awake ran. Off has no entry yet.
  EXPECT_EQ(g_log, (std::vector<std::string>{"ball target=- renderer=- tree=2"}));
  // The first activation runs the Awake that was held back.
  off->SetActive(true);
  EXPECT_EQ(g_log.back(), "off target=- renderer=- tree=1");
}

// Each case is a small set of files with one mistake. The build must return null, name the file
// and the path to the field, run no Awake and leave no object.
TEST_F(TemplateTest, BadTemplatesFailWithFileAndFieldAndLeaveNothing) {
  struct Case {
    const char* what;
    // Pairs of resource name and JSON text. The list is empty for the missing file case, where
    // nothing is written.
    std::vector<std::pair<std::string, std::string>> files;
    std::string instantiate, message;
  };
  // Many cases put a valid Probe ahead of the mistake, so that a builder waking objects as it goes
  // would be caught. Field paths start at the root of the file that holds the mistake: when A
  // includes B and B includes A again, the error names B.json.
  const std::vector<Case> cases = {
      {"unknown field",
       {{"Prefabs/Bad", R"({"components": [{"type": "Probe", "label": "a"},
                          {"type": "SpriteRenderer", "sprte": "x"}]})"}},
       "Prefabs/Bad",
       "Bad.json: components[1].sprte: unknown field"},
      {"unknown object key",
       {{"Prefabs/Bad", R"({"children": [{"name": "A", "positon": [0, 0]}]})"}},
       "Prefabs/Bad",
       "Bad.json: children[0].positon: unknown field"},
      {"unknown type",
       {{"Prefabs/Bad", R"({"components": [{"type": "Probe"}],
                          "children": [{"components": [{"type": "Sparkle"}]}]})"}},
       "Prefabs/Bad",
       "Bad.json: children[0].components[0].type: unknown component type \"Sparkle\""},
      {"wrong value type",
       {{"Prefabs/Bad", R"({"components": [{"type": "SpriteRenderer", "sortingOrder": "x"}]})"}},
       "Prefabs/Bad",
       "Bad.json: components[0].sortingOrder: expected an integer"},
      {"unknown layer",
       {{"Prefabs/Bad", R"({"layer": "Nowhere", "components": [{"type": "Probe"}]})"}},
       "Prefabs/Bad",
       "Bad.json: layer: unknown layer \"Nowhere\""},
      {"missing file", {}, "Prefabs/Nope", "Nope.json: not found"},
      {"missing nested file",
       {{"Prefabs/Bad", R"({"components": [{"type": "Probe"}],
                          "children": [{"template": "Prefabs/Gone"}]})"}},
       "Prefabs/Bad",
       "Bad.json: children[0].template: Prefabs/Gone.json: not found"},
      {"includes itself",
       {{"Prefabs/Loop", R"({"components": [{"type": "Probe"}],
                           "children": [{"template": "Prefabs/Loop"}]})"}},
       "Prefabs/Loop",
       "Loop.json: children[0].template: includes itself"},
      {"includes itself through another",
       {{"Prefabs/A", R"({"components": [{"type": "Probe"}],
                        "children": [{"template": "Prefabs/B"}]})"},
        {"Prefabs/B", R"({"children": [{"name": "x", "children": [{"template": "Prefabs/A"}]}]})"}},
       "Prefabs/A",
       "B.json: children[0].children[0].template: includes itself"},
      {"reference to nothing",
       {{"Prefabs/Bad", R"({"components": [{"type": "Probe", "target": "No/Such"}],
                          "children": [{"name": "No"}]})"}},
       "Prefabs/Bad",
       "Bad.json: components[0].target: no object at \"No/Such\""},
      {"reference without the component",
       {{"Prefabs/Bad", R"({"components": [{"type": "Probe", "renderer": "Plain"}],
                          "children": [{"name": "Plain"}]})"}},
       "Prefabs/Bad",
       "Bad.json: components[0].renderer: \"Plain\" has no component"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Files of the case before must go, or a name meant to be missing could still be found.
    fs::remove_all(root_ / "Prefabs");
    Templates::ClearCache();
    for (const auto& [path, text] : c.files) Write(path, text);
    g_log.clear();
    EXPECT_EQ(Templates::Instantiate(c.instantiate), nullptr);
    EXPECT_NE(Templates::LastError().find(c.message), std::string::npos) << Templates::LastError();
    EXPECT_TRUE(g_log.empty()) << "nothing of a failed build may awake";
    // Objects of a failed build may still be listed at this point, but they must already be marked
    // for destruction.
    for (const auto& r : world_.roots()) EXPECT_TRUE(r->IsDestroying()) << r->name;
    // A frame of zero length moves no time forward but still removes the objects marked for
    // destruction.
    world_.Frame(0);
    EXPECT_TRUE(world_.roots().empty());
  }
}

// Trees nested past the limit, by children in one document or by a chain of included files,
// fail like any bad template instead of running the stack out.
TEST_F(TemplateTest, NestingPastTheLimitFailsCleanly) {
  // Built in code, so no parser stands in the way: 10,000 levels of children.
  nlohmann::json tree = nlohmann::json::object();
  // Each pass wraps the tree so far as the single child of a new object. Moving it avoids copying
  // the whole tree on each of the 10,000 passes.
  for (int i = 0; i < 10000; ++i) tree = {{"children", nlohmann::json::array({std::move(tree)})}};
  EXPECT_EQ(Templates::InstantiateJson(tree, "Deep.json"), nullptr);
  // The middle of so long a path is replaced by dots, so the message stays readable. The limit it
  // names is the one for objects.
  EXPECT_NE(Templates::LastError().find(
                "Deep.json: children[0].children[0]...children[0].children[0]: objects "
                "nested deeper than 48"),
            std::string::npos)
      << Templates::LastError();

  // The same as a file stops in the parser.
  std::string deepText;  // written out by hand: printing so deep a document runs out of stack
  // The opening parts, the innermost empty object and the same number of closing parts together
  // make valid JSON, so depth is the one thing that can be refused.
  for (int i = 0; i < 10000; ++i) deepText += R"({"children": [)";
  deepText += "{}";
  for (int i = 0; i < 10000; ++i) deepText += "]}";
  Write("Prefabs/DeepFile", deepText);
  EXPECT_EQ(Templates::Instantiate("Prefabs/DeepFile"), nullptr);
  EXPECT_NE(Templates::LastError().find("DeepFile.json: children[0].children[0]"),
            std::string::npos)
      << Templates::LastError();
  // The different number tells this failure from the one above: the text was refused while being
  // parsed, not while objects were being built.
  EXPECT_NE(Templates::LastError().find("nested deeper than 128 levels"), std::string::npos);

  // Sixty files, each including the next.
  for (int i = 0; i < 60; ++i)
    Write("Prefabs/Chain" + std::to_string(i),
          i == 59
              ? std::string(R"({"components": [{"type": "Probe"}]})")
              : R"({"children": [{"template": "Prefabs/Chain)" + std::to_string(i + 1) + R"("}]})");
  // Even at one level per link, sixty files go past 48. No single file is deep here, so the depth
  // has to be carried from one included file to the next.
  EXPECT_EQ(Templates::Instantiate("Prefabs/Chain0"), nullptr);
  EXPECT_NE(Templates::LastError().find("objects nested deeper than 48"), std::string::npos)
      << Templates::LastError();
  EXPECT_TRUE(g_log.empty()) << "nothing of a failed build may awake";
  world_.Frame(0);
  EXPECT_TRUE(world_.roots().empty());

  // Within the limit the chain builds (each link is two objects: the child and the template).
  Write("Prefabs/Chain20", R"({"components": [{"type": "Probe"}]})");
  // Needed because the failed build may have cached the old Chain20, which goes on to the next
  // file.
  Templates::ClearCache();
  EXPECT_NE(Templates::Instantiate("Prefabs/Chain0"), nullptr) << Templates::LastError();
}

// Follows one world through a series of loads: a first scene, a second one with a survivor, a
// missing file and a broken one. A scene file lists several roots where a template has one.
TEST_F(TemplateTest, ScenesLoadByNameAndKeepSurvivors) {
  Write("Scenes/first", R"({"roots": [
      {"name": "Main Camera", "components": [{"type": "Camera", "orthographicSize": 5},
                                            {"type": "Probe", "label": "cam", "target": "UI/Play"}]},
      {"name": "UI", "children": [{"name": "Play", "components": [{"type": "Probe", "label": "play"}]}]}
  ]})");
  Write("Scenes/second",
        R"({"roots": [{"name": "Board", "components": [{"type": "Probe", "label": "board"}]}]})");
  Write("Scenes/broken",
        R"({"roots": [{"name": "Fine"}, {"name": "Bad", "components": [{"type": "Nope"}]}]})");
  // The loader turns a bare name such as "first" into Scenes/first.json, as the error for the
  // missing scene confirms.
  world_.SetSceneLoader(Templates::SceneLoader());

  ASSERT_TRUE(world_.LoadSceneNow("first")) << Templates::LastError();
  // A path in a scene starts at a root, and the whole scene exists before the first Awake.
  EXPECT_EQ(g_log, (std::vector<std::string>{"cam target=Play renderer=- tree=1",
                                             "play target=- renderer=- tree=2"}));
  ASSERT_NE(Camera::main(), nullptr);
  EXPECT_EQ(Camera::main()->orthographicSize, 5.f);

  SceneObject* keeper = world_.CreateObject("Keeper");
  // Has to be set before the next load, since that load destroys the roots that are not marked.
  world_.DontDestroyOnLoad(keeper);
  world_.LoadScene("second");
  // LoadScene just asks for the change and the frame carries it out, whereas LoadSceneNow loads
  // before it returns.
  world_.Frame(0);
  EXPECT_EQ(world_.activeScene(), "second");
  std::vector<std::string> names;
  for (const auto& r : world_.roots()) names.push_back(r->name);
  // The survivor keeps its place ahead of the newly loaded root, and the first scene's camera and
  // UI are gone.
  EXPECT_EQ(names, (std::vector<std::string>{"Keeper", "Board"}));

  EXPECT_FALSE(world_.LoadSceneNow("missing"));
  EXPECT_NE(Templates::LastError().find("Scenes/missing.json"), std::string::npos);

  // The first root of this scene is valid and the second is not, so the loader must also clear
  // away what it had already built.
  EXPECT_FALSE(world_.LoadSceneNow("broken"));
  EXPECT_NE(Templates::LastError().find("broken.json: roots[1].components[0].type"),
            std::string::npos)
      << Templates::LastError();
  world_.Frame(0);
  // Board from the previous scene is gone too: a load that fails while building does not bring the
  // old scene back.
  ASSERT_EQ(world_.roots().size(), 1u);  // the survivor only; nothing of the broken scene
  EXPECT_EQ(world_.roots()[0]->name, "Keeper");
}

TEST_F(TemplateTest, ShippedTestSceneBuildsWithItsSprites) {
  // Leaves out the temporary directory, so the scene and its sprites must come from the test data
  // alone.
  Resources::SetRoots({CASCADE_TEST_DATA});
  world_.SetSceneLoader(Templates::SceneLoader());
  ASSERT_TRUE(world_.LoadSceneNow("test")) << Templates::LastError();
  ASSERT_NE(Camera::main(), nullptr);
  EXPECT_FLOAT_EQ(Camera::main()->orthographicSize, 6.4f);
  auto renderers = world_.FindObjectsOfType<SpriteRenderer>();
  EXPECT_GE(renderers.size(), 4u);
  for (auto* r : renderers) {
    // Stops the test on null, because the next line uses the sprite. A placeholder would mean that
    // the image was not found.
    ASSERT_NE(r->sprite, nullptr) << r->name();
    EXPECT_FALSE(r->sprite->IsPlaceholder()) << r->name();
  }
  EXPECT_NE(world_.FindObjectOfType<SpriteMask>(), nullptr);
  EXPECT_NE(world_.FindObjectOfType<Button>(), nullptr);
  bool title = false;
  // One matching text is enough; the scene may hold others.
  for (auto* t : world_.FindObjectsOfType<UIText>()) title = title || t->text == "Cascade";
  EXPECT_TRUE(title);
  for (auto* i : world_.FindObjectsOfType<UIImage>()) EXPECT_FALSE(i->sprite->IsPlaceholder());
}

}  // namespace
}  // namespace cascade
