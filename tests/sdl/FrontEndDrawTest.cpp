#include <gtest/gtest.h>

#include "platform/UI.h"
#include "sdl/SdlTestSupport.h"

namespace cascade {
namespace {

using sdltest::FrontEndFixture;
using sdltest::Rgb;

constexpr Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kWhite{255, 255, 255, 255};
constexpr Pixel kYellow{255, 255, 0, 255};

using FrontEndDrawTest = FrontEndFixture;

TEST_F(FrontEndDrawTest, SavesNothingBeforeTheFirstFrameThenTheLogicalScreen) {
  std::string error, file = (dir_ / "early.png").string();
  EXPECT_FALSE(front_->SavePNG(file, error));
  EXPECT_NE(error.find(file), std::string::npos) << error;

  Image frame = Frame();
  ASSERT_EQ(frame.Width(), 720);
  ASSERT_EQ(frame.Height(), 1280);
  EXPECT_EQ(frame.Get(0, 0), kBackground);
  EXPECT_EQ(frame.Get(719, 1279), kBackground);

  std::string bad = (dir_ / "missing" / "frame.png").string();
  EXPECT_FALSE(front_->SavePNG(bad, error));
  EXPECT_NE(error.find(bad), std::string::npos) << error;
}

TEST_F(FrontEndDrawTest, OpaqueSpriteAtTheCentreShowsItsColour) {
  AddSprite("Piece", Solid("red", kRed));
  Image frame = Frame();
  EXPECT_EQ(frame.Get(360, 640), kRed);
  // 100 pixels wide at one logical pixel per sprite pixel: edges at 310 and 410.
  EXPECT_EQ(frame.Get(312, 640), kRed);
  EXPECT_EQ(frame.Get(307, 640), kBackground);
  EXPECT_EQ(frame.Get(413, 640), kBackground);
}

TEST_F(FrontEndDrawTest, WithoutACameraOnlyTheBackgroundIsCleared) {
  AddSprite("Piece", Solid("red", kRed));
  world_->Destroy(camera_->gameObject());
  world_->Frame(1.0 / 60);
  Image frame = Frame();
  EXPECT_EQ(frame.Get(360, 640), Rgb(0, 0, 0));
}

TEST_F(FrontEndDrawTest, SortingKeyDecidesWhichSpriteShows) {
  struct Case {
    const char* what;
    std::string layerA;
    int orderA;
    std::string layerB;
    int orderB;
    bool aWins;
  };
  const Case cases[] = {
      {"higher order", "Default", 5, "Default", 2, true},
      {"lower order", "Default", 1, "Default", 2, false},
      {"later layer beats order", "Effects", 0, "Block", 90, true},
      {"equal key: later in the hierarchy", "Default", 3, "Default", 3, false},
      {"unknown layer sorts as Default", "NoSuchLayer", 4, "Default", 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* a = AddSprite("A", Solid("red", kRed), {}, c.orderA, c.layerA);
    auto* b = AddSprite("B", Solid("green", kGreen), {}, c.orderB, c.layerB);
    EXPECT_EQ(Frame().Get(360, 640), c.aWins ? kRed : kGreen);
    world_->Destroy(a->gameObject());
    world_->Destroy(b->gameObject());
    world_->Frame(1.0 / 60);
  }
}

TEST_F(FrontEndDrawTest, HierarchyOrderBreaksTiesDepthFirst) {
  // A child drawn after its parent but before the parent's next sibling.
  auto* parent = AddSprite("Parent", Solid("red", kRed));
  auto* sibling = AddSprite("Sibling", Solid("green", kGreen, 40, 40), {0.5f, 0, 0});
  auto* child = world_->CreateObject("Child", parent->gameObject())->AddComponent<SpriteRenderer>();
  child->sprite = Solid("white", kWhite, 200, 20);
  (void)sibling;
  Image frame = Frame();
  EXPECT_EQ(frame.Get(360, 640), kWhite);  // child over parent
  EXPECT_EQ(frame.Get(410, 640), kGreen);  // sibling over child
  EXPECT_EQ(frame.Get(360, 600), kRed);
}

TEST_F(FrontEndDrawTest, InactiveObjectsAndDisabledRenderersAreNotDrawn) {
  AddSprite("Hidden", Solid("red", kRed))->gameObject()->SetActive(false);
  AddSprite("Off", Solid("green", kGreen))->SetEnabled(false);
  EXPECT_EQ(Frame().Get(360, 640), kBackground);
}

TEST_F(FrontEndDrawTest, TintFlipRotationAndStretch) {
  // Left half red, right half green.
  Image halves(100, 100, Image::ToColor(kRed));
  for (int y = 0; y < 100; ++y)
    for (int x = 50; x < 100; ++x) halves.Set(x, y, kGreen);
  auto sprite = Sprites::Register("halves", halves);

  auto* r = AddSprite("Piece", sprite);
  Image frame = Frame();
  EXPECT_EQ(frame.Get(330, 640), kRed);
  EXPECT_EQ(frame.Get(390, 640), kGreen);

  r->flipX = true;
  frame = Frame();
  EXPECT_EQ(frame.Get(330, 640), kGreen);
  EXPECT_EQ(frame.Get(390, 640), kRed);

  r->flipX = false;
  r->transform().localRotation = 90;  // counter-clockwise: the left half turns to the bottom
  frame = Frame();
  EXPECT_EQ(frame.Get(360, 670), kRed);
  EXPECT_EQ(frame.Get(360, 610), kGreen);

  r->transform().localRotation = 0;
  r->size = {3, 0.5f};  // world units: 300 × 50 pixels
  frame = Frame();
  EXPECT_EQ(frame.Get(250, 640), kRed);
  EXPECT_EQ(frame.Get(470, 640), kGreen);
  EXPECT_EQ(frame.Get(360, 690), kBackground);

  r->size = {};
  r->transform().localScale = {2, 2, 1};
  frame = Frame();
  EXPECT_EQ(frame.Get(270, 640), kRed);
  EXPECT_EQ(frame.Get(270, 730), kRed);

  auto* w = AddSprite("White", Solid("white", kWhite), {}, 1);
  w->color = {0, 1, 0, 1};
  EXPECT_EQ(Frame().Get(360, 640), kGreen);
  w->color = {1, 1, 1, 0.5f};
  Pixel half = Frame().Get(330, 640);  // half white over the red half
  EXPECT_NEAR(half.r, 255, 2);
  EXPECT_NEAR(half.g, 128, 2);
  EXPECT_NEAR(half.b, 128, 2);
}

TEST_F(FrontEndDrawTest, NewPixelsOfARegisteredSpriteReplaceItsTexture) {
  AddSprite("Piece", Solid("swap", kRed));
  EXPECT_EQ(Frame().Get(360, 640), kRed);
  Solid("swap", kGreen);  // same pointer, bumped version
  EXPECT_EQ(Frame().Get(360, 640), kGreen);
}

TEST_F(FrontEndDrawTest, SpritesAndFrontEndMayEndInEitherOrder) {
  auto kept = Sprite::FromImage("kept", Image(8, 8, Color::White()));
  auto dropped = Sprite::FromImage("dropped", Image(8, 8, Color::White()));
  AddSprite("Kept", kept);
  auto* d = AddSprite("Dropped", dropped, {1, 0, 0});
  Frame();
  ASSERT_NE(kept->textureCache, nullptr);
  ASSERT_NE(dropped->textureCache, nullptr);
  d->sprite.reset();
  dropped.reset();  // frees its texture through the releaser
  Frame();
  front_.reset();  // takes the texture back from the sprite that outlives it
  EXPECT_EQ(kept->textureCache, nullptr);
}

TEST_F(FrontEndDrawTest, MaskedSpritesShowOnlyWhereTheMasksAllow) {
  auto big = Solid("red", kRed, 200, 200);
  auto* inside = AddSprite("Inside", big, {}, 1);
  inside->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
  // Before any mask exists the masked sprite shows nowhere.
  EXPECT_EQ(Frame().Get(360, 640), kBackground);

  auto* mask = world_->CreateObject("Mask")->AddComponent<SpriteMask>();
  mask->sprite = Solid("maskshape", kWhite);
  mask->transform().localPosition = {-0.5f, 0, 0};  // covers x 260..360
  Image frame = Frame();
  EXPECT_EQ(frame.Get(300, 640), kRed);         // inside sprite and mask
  EXPECT_EQ(frame.Get(420, 640), kBackground);  // inside the sprite, outside the mask
  EXPECT_EQ(frame.Get(300, 720), kBackground);  // below the mask

  // A second mask adds its area.
  auto* mask2 = world_->CreateObject("Mask2")->AddComponent<SpriteMask>();
  mask2->sprite = mask->sprite;
  mask2->transform().localPosition = {0.5f, 0, 0};
  EXPECT_EQ(Frame().Get(420, 640), kRed);

  // A custom range that leaves the sprite out: the mask does not count for it.
  mask2->isCustomRangeActive = true;
  mask2->backSortingOrder = 5;
  mask2->frontSortingOrder = 10;
  EXPECT_EQ(Frame().Get(420, 640), kBackground);
  mask2->SetEnabled(false);

  // Outside-mask sprites vanish only when wholly covered.
  auto* small = AddSprite("Small", Solid("green", kGreen, 40, 40), {-0.5f, 0, 0}, 2);
  small->maskInteraction = SpriteMaskInteraction::VisibleOutsideMask;
  EXPECT_EQ(Frame().Get(310, 640), kRed);
  small->transform().localPosition = {-0.1f, 0, 0};  // straddles the mask's right edge
  EXPECT_EQ(Frame().Get(340, 640), kGreen);
}

/// A canvas at the top of the hierarchy with one element.
template <class T>
T* AddUI(World& w, SceneObject* parent, const char* name, Vec2 centre, Vec2 size) {
  SceneObject* o = w.CreateObject(name, parent);
  o->transform().localPosition = {centre.x, centre.y, 0};
  o->AddComponent<RectTransform>()->size = size;
  return o->AddComponent<T>();
}

TEST_F(FrontEndDrawTest, CanvasesDrawOverTheWorldInSortingOrder) {
  AddSprite("Piece", Solid("red", kRed), {}, 1000, "UI");
  SceneObject* top = world_->CreateObject("Top");
  top->AddComponent<Canvas>()->sortingOrder = 5;
  SceneObject* low = world_->CreateObject("Low");
  low->AddComponent<Canvas>()->sortingOrder = 1;
  auto* over = AddUI<UIImage>(*world_, top, "Over", {360, 640}, {100, 100});
  over->color = Image::ToColor(kGreen);
  auto* under = AddUI<UIImage>(*world_, low, "Under", {360, 640}, {300, 300});
  under->color = Image::ToColor(kYellow);
  Image frame = Frame();
  EXPECT_EQ(frame.Get(360, 640), kGreen);
  EXPECT_EQ(frame.Get(360, 740), kYellow);

  // A held button darkens its own graphic.
  auto* button = over->gameObject()->AddComponent<Button>();
  button->pressed = true;
  EXPECT_EQ(Frame().Get(360, 640), Rgb(0, 217, 0));

  // A group fades everything under it.
  low->AddComponent<CanvasGroup>()->alpha = 0;
  EXPECT_EQ(Frame().Get(360, 740), kBackground);
}

TEST_F(FrontEndDrawTest, ImageTypesPlaceTheSprite) {
  // 30 × 30: a 10-pixel red frame round a green centre.
  Image framed(30, 30, Image::ToColor(kRed));
  for (int y = 10; y < 20; ++y)
    for (int x = 10; x < 20; ++x) framed.Set(x, y, kGreen);
  auto sprite = Sprites::Register("framed", framed);
  sprite->border = SpriteBorder{10, 10, 10, 10};

  SceneObject* canvas = world_->CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  auto* img = AddUI<UIImage>(*world_, canvas, "Panel", {360, 640}, {300, 100});  // x 210..510
  img->sprite = sprite;

  img->type = ImageType::Sliced;
  Image frame = Frame();
  EXPECT_EQ(frame.Get(214, 640), kRed);    // left border keeps 10 pixels
  EXPECT_EQ(frame.Get(230, 640), kGreen);  // stretched centre
  EXPECT_EQ(frame.Get(360, 594), kRed);    // top border
  EXPECT_EQ(frame.Get(506, 686), kRed);    // bottom right corner

  img->type = ImageType::Simple;  // the frame stretches with the rest
  EXPECT_EQ(Frame().Get(230, 640), kRed);

  img->type = ImageType::Filled;
  img->fillAmount = 0.5f;
  frame = Frame();
  EXPECT_EQ(frame.Get(340, 640), kGreen);
  EXPECT_EQ(frame.Get(400, 640), kBackground);

  img->type = ImageType::Simple;
  img->preserveAspect = true;  // a square in the middle, 100 × 100
  frame = Frame();
  EXPECT_EQ(frame.Get(360, 640), kGreen);
  EXPECT_EQ(frame.Get(250, 640), kBackground);
}

/// Counts pixels of `img` inside the rectangle that differ from `bg`, and those outside it.
std::pair<int, int> Ink(const Image& img, Pixel bg, int x0, int y0, int x1, int y1) {
  int in = 0, out = 0;
  for (int y = 0; y < img.Height(); ++y)
    for (int x = 0; x < img.Width(); ++x)
      if (img.Get(x, y) != bg) (x >= x0 && x < x1 && y >= y0 && y < y1 ? in : out)++;
  return {in, out};
}

TEST_F(FrontEndDrawTest, LabelsDrawTheirTextInsideTheirRect) {
  SceneObject* canvas = world_->CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  auto* label = AddUI<UIText>(*world_, canvas, "Label", {360, 200}, {400, 80});
  label->text = "Level 12";
  label->fontSize = 40;
  label->color = Color::White();
  auto [in, out] = Ink(Frame(), kBackground, 160, 160, 560, 240);
  EXPECT_GT(in, 200);
  EXPECT_EQ(out, 0);

  // Left alignment starts at the rect's edge; right alignment ends at it.
  label->alignment = TextAlignment::Left;
  std::tie(in, out) = Ink(Frame(), kBackground, 160, 160, 380, 240);
  EXPECT_GT(in, 200);
  EXPECT_EQ(out, 0);
  label->alignment = TextAlignment::Right;
  std::tie(in, out) = Ink(Frame(), kBackground, 340, 160, 560, 240);
  EXPECT_GT(in, 200);
  EXPECT_EQ(out, 0);

  // An outline draws its own colour round the glyphs.
  label->alignment = TextAlignment::Center;
  label->outlineColor = Image::ToColor(kRed);
  label->outlineWidth = 3;
  Image frame = Frame();
  int reddish = 0;
  for (int y = 150; y < 250; ++y)
    for (int x = 150; x < 570; ++x)
      if (Pixel p = frame.Get(x, y); p.r > 200 && p.g < 60) ++reddish;
  EXPECT_GT(reddish, 50);

  // Too wide for its rect: wrapped onto more lines, still within the rect's width.
  label->outlineColor = Color::Clear();
  label->text = "a rather long line of words that cannot fit";
  label->fontSize = 30;
  label->GetComponent<RectTransform>()->size = {200, 260};  // x 260..460, y 70..330
  std::tie(in, out) = Ink(Frame(), kBackground, 260, 70, 460, 330);
  EXPECT_GT(in, 200);
  EXPECT_EQ(out, 0);
}

TEST_F(FrontEndDrawTest, WorldTextDrawsAtItsPosition) {
  auto* t = world_->CreateObject("Score")->AddComponent<TextRenderer>();
  t->text = "+120";
  t->fontSize = 0.5f;                         // 50 pixels
  t->transform().localPosition = {1, -2, 0};  // screen 460, 840
  t->color = Image::ToColor(kYellow);
  auto [in, out] = Ink(Frame(), kBackground, 380, 790, 540, 890);
  EXPECT_GT(in, 200);
  EXPECT_EQ(out, 0);
}

}  // namespace
}  // namespace cascade
