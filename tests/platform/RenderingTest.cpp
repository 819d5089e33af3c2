// Drawing data: sorting layers, sprite and mask rectangles, the camera's mapping, UI groups,
// and the fields templates read into them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Camera.h"
#include "platform/Rendering.h"
#include "platform/Resources.h"
#include "platform/Sprite.h"
#include "platform/Template.h"
#include "platform/UI.h"
#include "platform/World.h"

namespace cascade {
namespace {

// Each drawing type is checked against hand-worked numbers: objects are built in a fresh World, a
// few fields are set, and the resulting rectangle, point, colour or flag is compared. World space
// has y pointing up while screen and UI space have y pointing down, so a Rect's y is the bottom
// edge in the first and the top edge in the second. Sorting layers, sprites and resource roots are
// shared static state, which the fixture or the test itself puts back. Rectangles are compared
// within a small tolerance because they come out of chained float transforms.
void ExpectRect(Rect r, Rect want) {
  EXPECT_NEAR(r.x, want.x, 1e-4f);
  EXPECT_NEAR(r.y, want.y, 1e-4f);
  EXPECT_NEAR(r.w, want.w, 1e-4f);
  EXPECT_NEAR(r.h, want.h, 1e-4f);
}

// Points the static resource roots at the test data for one test and puts the former roots back
// afterwards, so a test can register or load sprites without leaving anything to the next.
class RenderingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Resources::Roots();
    Resources::SetRoots({CASCADE_TEST_DATA});
    Sprites::Clear();
  }
  void TearDown() override {
    // The objects go first, since their components refer to sprites, then the sprites, then the
    // roots.
    world_.DestroyAll();
    Sprites::Clear();
    Resources::SetRoots(saved_);
  }
  World world_;
  std::vector<std::filesystem::path> saved_;
};

// A layer's value is its position in the list, so drawing order can be compared as plain integers.
TEST_F(RenderingTest, SortingLayersKeepTheirOrderAndUnknownNamesSortAsDefault) {
  const std::vector<std::string> order = {"Default", "Background", "Field",   "Square",     "Block",
                                          "Item",    "Item mask",  "Effects", "Foreground", "UI"};
  EXPECT_EQ(SortingLayers::Names(), order);
  // Starts at 1 because each layer is compared with the one before it.
  for (size_t i = 1; i < order.size(); ++i)
    EXPECT_LT(SortingLayers::ValueOf(order[i - 1]), SortingLayers::ValueOf(order[i])) << order[i];
  EXPECT_EQ(SortingLayers::ValueOf("Nope"), SortingLayers::ValueOf("Default"));

  // With Default moved to position 1, an unknown name must give 1 too. This tells a real lookup of
  // Default from a fixed fallback of 0.
  SortingLayers::Set({"Back", "Default", "Front"});
  EXPECT_EQ(SortingLayers::ValueOf("Nope"), 1);
  EXPECT_EQ(SortingLayers::ValueOf("Front"), 2);
  // The list is static and other tests look up names such as Item and UI, so it has to be restored
  // here.
  SortingLayers::Set(order);
}

// Bounds are the sprite's size in units (pixels divided by pixels per unit) times the world scale,
// placed so that the pivot lands on the object's world position.
TEST_F(RenderingTest, SpriteBoundsFollowPivotSizeScaleAndFlip) {
  auto wide = Sprites::Register("wide", Image(200, 100), 100, {0.5f, 0.5f});
  auto corner = Sprites::Register("corner", Image(100, 100), 50, {0, 0});  // pivot top left
  SceneObject* parent = world_.CreateObject("parent");
  parent->transform().localPosition = {1, 1, 0};
  parent->transform().localScale = {2, 2, 1};
  SceneObject* obj = world_.CreateObject("obj", parent);
  // The parent's scale applies to the child's offset: x = 1 + 1 × 2 = 3, y = 1 + 0 × 2 = 1.
  obj->transform().localPosition = {1, 0, 0};  // world (3, 1)
  auto* r = obj->AddComponent<SpriteRenderer>();

  r->sprite = wide;
  // 200 × 100 pixels at 100 per unit are 2 × 1 units, doubled to 4 × 2. A centred pivot puts the
  // left edge at 3 - 2 = 1 and the bottom at 1 - 1 = 0.
  ExpectRect(r->Bounds(), {1, 0, 4, 2});
  // A set size replaces the sprite's own size but is still scaled: 1 × 1 becomes 2 × 2 around (3,
  // 1).
  r->size = {1, 1};
  ExpectRect(r->Bounds(), {2, 0, 2, 2});
  // A zero size means the sprite's own size again.
  r->size = {};
  r->sprite = corner;  // 2 × 2 units, hanging right and down from the pivot
  ExpectRect(r->Bounds(), {3, -3, 4, 4});
  // The mirror axis is the pivot, not the middle of the sprite, so the rectangle moves from x 3..7
  // to -1..3.
  r->flipX = true;  // mirrored: now hanging left
  ExpectRect(r->Bounds(), {-1, -3, 4, 4});

  auto* mask = obj->AddComponent<SpriteMask>();
  mask->sprite = wide;
  ExpectRect(mask->Bounds(), {1, 0, 4, 2});
  EXPECT_TRUE(mask->Affects(SortingLayers::ValueOf("UI"), 99));  // no range: everything
  // The range is open at the back and closed at the front: here orders 1 to 5 of Item are
  // affected.
  mask->isCustomRangeActive = true;
  mask->backSortingLayerName = "Item";
  mask->backSortingOrder = 0;
  mask->frontSortingLayerName = "Item";
  mask->frontSortingOrder = 5;
  int item = SortingLayers::ValueOf("Item");
  EXPECT_FALSE(mask->Affects(item, 0));  // the back end is outside
  EXPECT_TRUE(mask->Affects(item, 1));
  EXPECT_TRUE(mask->Affects(item, 5));
  EXPECT_FALSE(mask->Affects(item, 6));
  // The layer is compared before the order. Block lies behind Item, so its order 3 is outside
  // although 3 lies between 0 and 5.
  EXPECT_FALSE(mask->Affects(SortingLayers::ValueOf("Block"), 3));
}

TEST_F(RenderingTest, CameraMapsScreenAndWorldBothWays) {
  SceneObject* off = world_.CreateObject("off");
  // Created first and then disabled, so that main() has to pass over it to reach the second
  // camera.
  off->AddComponent<Camera>()->SetEnabled(false);
  SceneObject* obj = world_.CreateObject("cam");
  obj->transform().localPosition = {2, -3, 0};
  auto* cam = obj->AddComponent<Camera>();
  cam->orthographicSize = 6.4f;
  EXPECT_EQ(Camera::main(), cam);  // the first enabled one

  struct Case {
    Vec2 screen, world;
  };
  // orthographicSize is half the visible height in units, and the half width follows from the 720
  // × 1280 screen: 6.4 × 0.5625 = 3.6. That makes 100 pixels per unit, so (360, 540), 100 pixels
  // above the centre, is one unit up: y = -3 + 1 = -2.
  const float halfW = 6.4f * 720 / 1280;
  for (const Case& c : std::vector<Case>{{{360, 640}, {2, -3}},
                                         {{0, 0}, {2 - halfW, 3.4f}},
                                         {{720, 1280}, {2 + halfW, -9.4f}},
                                         {{360, 540}, {2, -2}}}) {
    Vec2 w = cam->ScreenToWorldPoint(c.screen);
    EXPECT_NEAR(w.x, c.world.x, 1e-4f);
    EXPECT_NEAR(w.y, c.world.y, 1e-4f);
    Vec2 s = cam->WorldToScreenPoint(c.world);
    // Looser than the world check because an error of 1e-4 units is already 1e-2 pixels at this
    // scale.
    EXPECT_NEAR(s.x, c.screen.x, 1e-3f);
    EXPECT_NEAR(s.y, c.screen.y, 1e-3f);
  }
}

TEST_F(RenderingTest, CanvasGroupsFadeAndLockTheirSubtree) {
  SceneObject* outer = world_.CreateObject("outer");
  auto* outerGroup = outer->AddComponent<CanvasGroup>();
  outerGroup->alpha = 0.5f;
  SceneObject* inner = world_.CreateObject("inner", outer);
  auto* innerGroup = inner->AddComponent<CanvasGroup>();
  innerGroup->alpha = 0.5f;
  SceneObject* leaf = world_.CreateObject("leaf", inner);
  leaf->transform().localPosition = {100, 200, 0};
  leaf->transform().localScale = {2, 1, 1};
  auto* rect = leaf->AddComponent<RectTransform>();
  rect->size = {50, 40};
  rect->pivot = {0, 1};
  // The pivot's y counts from the top, so {0, 1} is the bottom left corner. The scaled size is 100
  // × 40 and the top edge is 200 - 40 = 160.
  ExpectRect(rect->ScreenRect(), {100, 160, 100, 40});
  auto* image = leaf->AddComponent<UIImage>();
  image->color = {1, 0.5f, 1, 0.8f};
  auto* button = leaf->AddComponent<Button>();

  // Alphas multiply up the tree: 0.8 × 0.5 × 0.5 = 0.2. The colour channels are left alone.
  EXPECT_NEAR(image->EffectiveColor().a, 0.2f, 1e-6f);
  EXPECT_EQ(image->EffectiveColor().g, 0.5f);
  innerGroup->SetEnabled(false);  // a disabled group does nothing
  EXPECT_NEAR(image->EffectiveColor().a, 0.4f, 1e-6f);
  EXPECT_TRUE(image->Hittable());
  EXPECT_TRUE(button->IsInteractable());

  outerGroup->blocksRaycasts = false;
  outerGroup->interactable = false;
  EXPECT_FALSE(image->Hittable());
  EXPECT_FALSE(button->IsInteractable());
  // Both group flags are set back so that each check below fails for one reason only: first the
  // image's own raycastTarget, then the inactive object.
  outerGroup->blocksRaycasts = outerGroup->interactable = true;
  image->raycastTarget = false;
  EXPECT_FALSE(image->Hittable());
  leaf->SetActive(false);
  EXPECT_FALSE(button->IsInteractable());
}

TEST_F(RenderingTest, TemplatesReadEveryDrawingField) {
  // Types are looked up by name when a template is built, so both the engine's components and
  // Clicks must be registered before InstantiateJson.
  Templates::RegisterEngineComponents();
  struct Clicks : Component {
    std::vector<std::string> got;
    void Awake() override {
      RegisterMessage("OnPlay", [this](const std::string& arg) { got.push_back(arg); });
    }
  };
  Templates::Register<Clicks>("Clicks");
  // Enumerations are given both as numbers and as names, and colours both as hex text and as
  // arrays, so that each accepted form is read once.
  SceneObject* o = Templates::InstantiateJson(nlohmann::json::parse(R"({
    "components": [
      {"type": "Clicks"},
      {"type": "SpriteRenderer", "sprite": "test_circle", "color": "#ff000080",
       "sortingLayerName": "Item", "sortingOrder": 3, "maskInteraction": 1, "flipX": true,
       "size": [2, 3]},
      {"type": "SpriteMask", "sprite": "test_star", "isCustomRangeActive": true,
       "frontSortingLayerName": "Item", "frontSortingOrder": 4},
      {"type": "TextRenderer", "text": "+60", "fontSize": 0.5, "alignment": "Left",
       "maskInteraction": "VisibleOutsideMask"},
      {"type": "Camera", "orthographicSize": 8, "backgroundColor": [0, 0, 0.2]}
    ],
    "children": [{"name": "Play", "components": [
      {"type": "RectTransform", "size": [300, 90], "pivot": [0, 0]},
      {"type": "UIImage", "sprite": "panel", "imageType": "Sliced", "fillAmount": 0.5},
      {"type": "UIText", "text": "Play", "fontSize": 40, "alignment": 2, "raycastTarget": true},
      {"type": "Button", "interactable": false,
       "onClick": [{"target": "", "method": "OnPlay", "arg": "go"}]}
    ]}]
  })"),
                                              "inline.json");
  // Stops the test here on failure, as everything below dereferences the object.
  ASSERT_NE(o, nullptr) << Templates::LastError();
  auto* sr = o->GetComponent<SpriteRenderer>();
  EXPECT_EQ(sr->sprite, Sprites::Get("test_circle"));
  // The last two hex digits are alpha: 0x80 is 128 of 255.
  EXPECT_EQ(sr->color, (Color{1, 0, 0, 128 / 255.f}));
  EXPECT_EQ(sr->sortingLayerValue(), SortingLayers::ValueOf("Item"));
  EXPECT_EQ(sr->sortingOrder, 3);
  EXPECT_EQ(sr->maskInteraction, SpriteMaskInteraction::VisibleInsideMask);
  EXPECT_TRUE(sr->flipX);
  EXPECT_EQ(sr->size, (Vec2{2, 3}));
  auto* mask = o->GetComponent<SpriteMask>();
  EXPECT_TRUE(mask->isCustomRangeActive);
  EXPECT_EQ(mask->frontSortingOrder, 4);
  auto* text = o->GetComponent<TextRenderer>();
  EXPECT_EQ(text->text, "+60");
  EXPECT_EQ(text->alignment, TextAlignment::Left);
  EXPECT_EQ(text->maskInteraction, SpriteMaskInteraction::VisibleOutsideMask);
  EXPECT_EQ(o->GetComponent<Camera>()->orthographicSize, 8.f);
  // Three components leave alpha at 1.
  EXPECT_EQ(o->GetComponent<Camera>()->backgroundColor, (Color{0, 0, 0.2f, 1}));

  SceneObject* play = o->Find("Play");
  EXPECT_EQ(play->GetComponent<RectTransform>()->size, (Vec2{300, 90}));
  EXPECT_EQ(play->GetComponent<UIImage>()->type, ImageType::Sliced);
  EXPECT_EQ(play->GetComponent<UIImage>()->fillAmount, 0.5f);
  EXPECT_EQ(play->GetComponent<UIText>()->alignment, TextAlignment::Right);
  EXPECT_TRUE(play->GetComponent<UIText>()->raycastTarget);
  auto* button = play->GetComponent<Button>();
  EXPECT_FALSE(button->interactable);
  // Calling onClick directly runs its handlers even though interactable is false. The message goes
  // from the child's button to Clicks on the root, with the arg from the template.
  button->onClick();
  EXPECT_EQ(o->GetComponent<Clicks>()->got, (std::vector<std::string>{"go"}));

  // Out-of-range enumerations and bad values name the field.
  const std::vector<std::pair<std::string, std::string>> bad = {
      {R"({"type": "SpriteRenderer", "maskInteraction": 3})", "components[0].maskInteraction"},
      {R"({"type": "UIText", "alignment": "Middle"})", "components[0].alignment"},
      {R"({"type": "Camera", "orthographicSize": 0})", "components[0].orthographicSize"},
      {R"({"type": "SpriteRenderer", "color": "red"})", "components[0].color"},
      {R"({"type": "Button", "onClick": [{"target": "Gone", "method": "OnPlay"}]})",
       "components[0].onClick[0].target"},
  };
  for (const auto& [component, field] : bad) {
    auto tree = nlohmann::json::parse(R"({"components": [)" + component + "]}");
    // One bad field refuses the whole template: no object is returned, and the reason is left in
    // LastError.
    EXPECT_EQ(Templates::InstantiateJson(tree, "bad.json"), nullptr) << component;
    EXPECT_NE(Templates::LastError().find("bad.json: " + field + ":"), std::string::npos)
        << Templates::LastError();
  }
}

}  // namespace
}  // namespace cascade
