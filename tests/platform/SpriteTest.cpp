/*
 * Checks sprites from their JSON descriptions to finished pixels. The tests built on the fixture
 * write JSON and PNG files into two temporary roots, fetch sprites by name from the registry, and
 * look at both the sprite and the warnings logged on the way. The painter tests go round the
 * registry: they paint a description straight into an image and probe single pixels. The registry
 * and the resource roots are shared by the whole process, so the fixture clears and restores them
 * around each test. Within a test, a sprite's files must be written before its name is first
 * fetched, because later fetches return the same object.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Sprite.h"
#include "platform/SpritePainter.h"

namespace cascade {
namespace {

namespace fs = std::filesystem;

/// Temporary data roots for the registry; restores the previous roots afterwards.
class SpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Resources::Roots();
    base_ = fs::temp_directory_path() /
            ("cascade_sprites_" + std::to_string(std::random_device{}()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Root(0) / "Sprites");
    fs::create_directories(Root(1) / "Sprites");
    // The order matters: root 0 is searched before root 1, which the tests of overriding rely on.
    Resources::SetRoots({Root(0), Root(1)});
    // Sprites fetched by earlier tests would otherwise still answer to their names.
    Sprites::Clear();
  }
  void TearDown() override {
    Sprites::Clear();
    Resources::SetRoots(saved_);
    // With an error code given, remove_all does not throw, so leftover files cannot fail a test.
    std::error_code ec;
    fs::remove_all(base_, ec);
  }
  fs::path Root(int i) const { return base_ / ("root" + std::to_string(i)); }
  // Puts a file into the Sprites folder of the given root and returns its path for comparison. The
  // temporary stream closes at the end of its statement, so the file is complete before the next
  // lookup.
  fs::path Write(int root, const std::string& file, const std::string& text) {
    fs::path p = Root(root) / "Sprites" / file;
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  /// The sprite problems reported so far.
  std::vector<std::string> Warnings() const {
    // Entries from other sources are skipped, so unrelated log lines do not upset the counts. The
    // order of logging is kept, which makes the last element the newest warning.
    std::vector<std::string> out;
    for (const LogEntry& e : log_.entries)
      if (e.source == "sprites") out.push_back(e.message);
    return out;
  }
  std::string WarningsText() const {
    std::string all;
    for (const auto& w : Warnings()) all += w + "\n";
    return all;
  }
  // Entries pile up for the length of one test. A test that expects several warnings therefore
  // compares totals or the growth since an earlier count.
  LogCapture log_;

  std::vector<fs::path> saved_;
  fs::path base_;
};

// Parses and paints without the registry, so there is no placeholder to fall back on: a faulty
// description throws and fails the test.
Image PaintJson(const std::string& text) {
  return SpritePainter::Paint(SpriteDescription::Parse(nlohmann::json::parse(text), "test.json"));
}

// Compares the four channels one by one, so a failure tells which channel is off and, through
// where, at which probe.
void ExpectNear(Pixel p, Pixel want, int tolerance, const char* where) {
  EXPECT_NEAR(p.r, want.r, tolerance) << where;
  EXPECT_NEAR(p.g, want.g, tolerance) << where;
  EXPECT_NEAR(p.b, want.b, tolerance) << where;
  EXPECT_NEAR(p.a, want.a, tolerance) << where;
}

TEST_F(SpriteTest, SameNameGivesSamePointerAndPaintsOnlyOnUse) {
  // The world size is pixels divided by ppu: 32 / 32 = 1 wide and 16 / 32 = 0.5 high.
  Write(0, "ball.json", R"({"size": [32, 16], "ppu": 32, "pivot": [0.5, 1],
                            "layers": [{"shape": "circle", "fill": "#ff0000"}]})");
  auto a = Sprites::Get("ball");
  auto b = Sprites::Get("ball");
  EXPECT_EQ(a.get(), b.get());
  EXPECT_NE(a.get(), Sprites::Get("other").get());
  EXPECT_FALSE(a->IsPlaceholder());
  // Size, pivot and world size are known from the description alone. The first call to Pixels()
  // below is what paints the sprite.
  EXPECT_FALSE(a->IsPainted());
  EXPECT_EQ(a->width, 32);
  EXPECT_EQ(a->height, 16);
  EXPECT_EQ(a->WorldSize(), (Vec2{1.f, 0.5f}));
  EXPECT_EQ(a->pivot, (Vec2{0.5f, 1.f}));
  EXPECT_EQ(a->Pixels().Width(), 32);
  EXPECT_TRUE(a->IsPainted());

  Sprites::Clear();
  // The handle a keeps the old sprite alive after Clear, so the new one cannot land on the same
  // address and the comparison means something.
  EXPECT_NE(Sprites::Get("ball").get(), a.get());
}

TEST_F(SpriteTest, UnknownNameGivesCheckerPlaceholderAndOneWarning) {
  auto s = Sprites::Get("nowhere");
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->IsPlaceholder());
  EXPECT_EQ(s->width, 64);
  EXPECT_EQ(s->height, 64);
  // The two probes lie eight pixels apart on one row and must show the two colours of the checker.
  EXPECT_EQ(s->Pixels().Get(4, 4), (Pixel{255, 0, 255, 255}));
  EXPECT_EQ(s->Pixels().Get(12, 4), (Pixel{255, 255, 255, 255}));
  EXPECT_EQ(Sprites::Get("nowhere").get(), s.get());
  // Two fetches of the same missing name give one warning, because the second finds the
  // placeholder already registered.
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_NE(Warnings()[0].find("\"nowhere\""), std::string::npos);
  // Two different missing sprites must not compare equal.
  EXPECT_NE(Sprites::Get("elsewhere").get(), s.get());
  Sprites::Get("../escape");
  // One warning each for "nowhere", "elsewhere" and "../escape". A name that climbs out of the
  // folder is handled like a missing one.
  EXPECT_EQ(Warnings().size(), 3u);
}

TEST_F(SpriteTest, BrokenDescriptionsGivePlaceholderAndWarningNamingFileAndField) {
  struct Case {
    const char* file;
    const char* text;
    const char* sprite;
    const char* field;  // expected in the warning
  };
  // Each file has one mistake, and the warning must name the sprite, the file and the path of the
  // field. For an entry in a sheet the path starts at the top of the file, as in
  // sprites.inner.layers[0].shape. In the border case, the two sides of 5 need 10 pixels and the
  // sprite has 8.
  const Case cases[] = {
      {"badcolor.json", R"({"size": [8, 8], "layers": [{"shape": "rect", "fill": "#12"}]})",
       "badcolor", "layers[0].fill"},
      {"badshape.json", R"({"size": [8, 8], "layers": [{"shape": "blob"}]})", "badshape",
       "layers[0].shape"},
      {"typo.json", R"({"size": [8, 8], "layers": [{"shape": "rect", "opacty": 0.5}]})", "typo",
       "layers[0].opacty"},
      {"range.json", R"({"size": [8, 8], "layers": [{"shape": "rect", "opacity": 2}]})", "range",
       "layers[0].opacity"},
      {"grad.json",
       R"({"size": [8, 8], "layers": [{"shape": "rect", "fill": {"linear": ["#ffffff"]}}]})",
       "grad", "layers[0].fill.linear"},
      {"nosize.json", R"({"layers": []})", "nosize", "size"},
      {"border.json", R"({"size": [8, 8], "border": [5, 0, 5, 0]})", "border", "border"},
      {"line.json", R"({"size": [8, 8], "layers": [{"shape": "line", "from": [0, 0]}]})", "line",
       "layers[0].to"},
      {"sheet.json", R"({"sprites": {"inner": {"size": [8, 8], "layers": [{"shape": 3}]}}})",
       "inner", "sprites.inner.layers[0].shape"},
      {"syntax.json", R"({"size": [8, 8],)", "syntax", "malformed JSON"},
  };
  // All the files are written before the first lookup, so each sprite is fetched with the other
  // broken files lying beside it.
  for (const auto& c : cases) Write(0, c.file, c.text);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sprite);
    size_t before = Warnings().size();
    auto s = Sprites::Get(c.sprite);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->IsPlaceholder());
    // Exactly one more warning per fetch: a broken neighbour must not add one of its own.
    ASSERT_EQ(Warnings().size(), before + 1) << WarningsText();
    // Warnings() builds a new list on each call, so the text is copied out instead of being
    // referred to.
    const std::string w = Warnings().back();
    EXPECT_NE(w.find(std::string("\"") + c.sprite + "\""), std::string::npos) << w;
    EXPECT_NE(w.find(c.file), std::string::npos) << w;
    EXPECT_NE(w.find(c.field), std::string::npos) << w;
  }
}

TEST_F(SpriteTest, BrokenSheetIsMentionedWhenItsSpritesAreMissing) {
  // The list stands where an object of named sprites belongs, so nobody can tell whether "gem" was
  // meant to be in this sheet. The warning about the missing sprite therefore mentions the sheet,
  // and no second one is logged.
  Write(0, "items.json", R"({"sprites": [1, 2]})");
  Sprites::Get("gem");
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_NE(Warnings()[0].find("items.json: sprites"), std::string::npos) << Warnings()[0];
}

// Builds just the start of a PNG: the signature and the IHDR fields, without checksum or image
// data. That is enough for a sprite's size to be read, but its pixels cannot be decoded, so tests
// using it must not ask for them.
std::string PngHeader(uint32_t w, uint32_t h) {
  std::string s = "\x89PNG\r\n\x1a\n";
  // The explicit length keeps the zero bytes, which would otherwise end the string. The value 13
  // is the size of the IHDR data: 4 bytes each for width and height, plus the 5 added last.
  s += std::string("\0\0\0\x0d", 4) + "IHDR";
  // PNG stores numbers with the highest byte first, so 128 becomes 00 00 00 80.
  for (uint32_t v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xff);
  s += std::string("\x08\x06\0\0\0", 5);
  return s;
}

TEST_F(SpriteTest, PngReplacesDrawnSpriteKeepingItsWorldSize) {
  Write(1, "hero.json", R"({"size": [64, 32], "ppu": 64, "pivot": [0.5, 0],
                            "border": [8, 4, 8, 4], "layers": [{"shape": "rect"}]})");
  // The PNG has twice the pixels of the 64 by 32 description. The world size stays at 1 by 0.5,
  // while the border, which is measured in pixels, doubles from 8 and 4 to 16 and 8. The
  // description lies in root 1 and the PNG in root 0, so the two need not share a root.
  fs::path png = Write(0, "hero.png", PngHeader(128, 64));
  auto s = Sprites::Get("hero");
  EXPECT_EQ(s->overrideFile, png.string());
  EXPECT_EQ(s->width, 128);
  EXPECT_EQ(s->height, 64);
  EXPECT_EQ(s->WorldSize(), (Vec2{1.f, 0.5f}));
  EXPECT_EQ(s->pivot, (Vec2{0.5f, 0.f}));
  EXPECT_EQ(s->border, (SpriteBorder{16, 8, 16, 8}));
  EXPECT_FALSE(s->IsPlaceholder());
  EXPECT_TRUE(Warnings().empty()) << WarningsText();

  // A PNG alone is a sprite too.
  Write(0, "photo.png", PngHeader(50, 100));
  auto p = Sprites::Get("photo");
  EXPECT_FALSE(p->overrideFile.empty());
  // Without a description 100 pixels make one unit, so 50 by 100 gives 0.5 by 1.
  EXPECT_EQ(p->WorldSize(), (Vec2{0.5f, 1.f}));

  // Something that is not a PNG is reported and the drawn sprite stays.
  Write(0, "fake.json", R"({"size": [10, 10]})");
  Write(0, "fake.png", "GIF89a, not really");
  auto f = Sprites::Get("fake");
  EXPECT_TRUE(f->overrideFile.empty());
  EXPECT_EQ(f->width, 10);
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_NE(Warnings()[0].find("fake.png"), std::string::npos);
}

TEST_F(SpriteTest, EarlierRootWinsAndSingleFileBeatsSheetEntry) {
  Write(0, "tile.json", R"({"size": [10, 10]})");
  Write(1, "tile.json", R"({"size": [20, 20]})");
  // Sheets resolve as files: root 0's "ui" sheet hides root 1's whole "ui" sheet.
  Write(0, "ui.json", R"({"sprites": {"panel": {"size": [11, 11]}}})");
  Write(1, "ui.json", R"({"sprites": {"panel": {"size": [21, 21]}, "knob": {"size": [5, 5]}}})");
  Write(1, "more.json", R"({"sprites": {"gem": {"size": [7, 7]}, "bar": {"size": [3, 3]}}})");
  Write(1, "bar.json", R"({"size": [30, 3]})");

  EXPECT_EQ(Sprites::Get("tile")->width, 10);
  EXPECT_EQ(Sprites::Get("panel")->width, 11);
  // "knob" exists only in root 1's "ui" sheet. Sheets of the same name are not merged, so it
  // cannot be found.
  EXPECT_TRUE(Sprites::Get("knob")->IsPlaceholder());
  EXPECT_EQ(Sprites::Get("gem")->width, 7);
  // "bar" is 3 wide in the sheet and 30 wide in its own file, both in root 1. The single file
  // wins.
  EXPECT_EQ(Sprites::Get("bar")->width, 30);
  // A sheet file is not a sprite of its own name.
  EXPECT_TRUE(Sprites::Get("ui")->IsPlaceholder());
}

TEST_F(SpriteTest, DuplicateSheetEntriesAreReported) {
  Write(0, "a.json", R"({"sprites": {"gem": {"size": [1, 1]}}})");
  Write(0, "b.json", R"({"sprites": {"gem": {"size": [2, 2]}}})");
  // The entry from a.json is used, and the single warning names b.json, whose entry is passed
  // over.
  EXPECT_EQ(Sprites::Get("gem")->width, 1);
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_NE(Warnings()[0].find("b.json"), std::string::npos);
}

TEST_F(SpriteTest, RegisterReplacesInPlace) {
  // The last argument is the pixels per unit: 4 / 4 = 1 wide and 2 / 4 = 0.5 high.
  auto s = Sprites::Register("label", Image(4, 2, Color::White()), 4);
  EXPECT_EQ(Sprites::Get("label").get(), s.get());
  EXPECT_EQ(s->WorldSize(), (Vec2{1.f, 0.5f}));
  int version = s->textureVersion;
  auto again = Sprites::Register("label", Image(8, 2, Color::Black()));
  // Registering a known name changes the existing sprite, so handles taken earlier show the new
  // image. The pointer stays the same, and only the higher texture version tells that the pixels
  // have changed.
  EXPECT_EQ(again.get(), s.get());
  EXPECT_GT(s->textureVersion, version);
  EXPECT_EQ(s->Pixels().Width(), 8);
  EXPECT_EQ(s->Pixels().Get(0, 0), (Pixel{0, 0, 0, 255}));
  // A placeholder can be replaced too.
  auto missing = Sprites::Get("later");
  Sprites::Register("later", Image(2, 2, Color::White()));
  // The handle was fetched before the image existed, and it turns from placeholder into real
  // sprite without a second Get.
  EXPECT_FALSE(missing->IsPlaceholder());
  EXPECT_EQ(missing->width, 2);
}

TEST(SpritePainterTest, CircleIsOpaqueInsideClearOutsideAndSoftAtTheEdge) {
  Image img =
      PaintJson(R"({"size": [64, 64], "layers": [{"shape": "circle", "fill": "#20a040"}]})");
  ExpectNear(img.Get(32, 32), {0x20, 0xa0, 0x40, 255}, 1, "centre");
  EXPECT_EQ(img.Get(0, 0).a, 0);
  EXPECT_EQ(img.Get(63, 63).a, 0);
  // Along the diagonal the alpha rises from 0 to 255 through partial values.
  int partial = 0, last = 0;
  // Walks from the corner to the centre. The circle has radius 32, so the diagonal meets its edge
  // about 9.4 pixels in. The edge is soft over about one pixel, which allows one or two partial
  // values and no more.
  for (int i = 0; i < 32; ++i) {
    int a = img.Get(i, i).a;
    EXPECT_GE(a, last) << i;
    last = a;
    if (a > 0 && a < 255) {
      ++partial;
      // Passing the pixel's own alpha as the wanted one leaves only the colour to be tested: it
      // must stay at full strength while the alpha falls.
      ExpectNear(img.Get(i, i), {0x20, 0xa0, 0x40, img.Get(i, i).a}, 1, "edge colour");
    }
  }
  EXPECT_GE(partial, 1);
  EXPECT_LE(partial, 2);
  EXPECT_EQ(last, 255);
}

TEST(SpritePainterTest, GradientsReachTheirEndColours) {
  Image lin = PaintJson(R"({"size": [64, 8], "layers": [{"shape": "rect",
      "fill": {"linear": ["#ff0000", "#0000ff"], "angle": 0}}]})");
  // Angle 0 runs from left to right and 90 from top to bottom. Pixels are probed near the ends,
  // not exactly on them, so the colours come close to the end stops without having to match.
  ExpectNear(lin.Get(0, 4), {255, 0, 0, 255}, 6, "left");
  ExpectNear(lin.Get(63, 4), {0, 0, 255, 255}, 6, "right");
  ExpectNear(lin.Get(32, 4), {128, 0, 128, 255}, 6, "middle");

  Image vert = PaintJson(R"({"size": [8, 64], "layers": [{"shape": "rect",
      "fill": {"linear": ["#ffffff", "#000000"], "angle": 90}}]})");
  EXPECT_GT(vert.Get(4, 0).r, 245);
  EXPECT_LT(vert.Get(4, 63).r, 10);

  Image rad = PaintJson(R"({"size": [64, 64], "layers": [{"shape": "rect",
      "fill": {"radial": ["#00ff00", "#ff0000"]}}]})");
  ExpectNear(rad.Get(32, 32), {0, 255, 0, 255}, 8, "centre");
  ExpectNear(rad.Get(0, 32), {255, 0, 0, 255}, 8, "rim");
  // The corner lies about 45 pixels from the centre, beyond the radius of 32, and must keep the
  // last colour. That is why its tolerance is tighter than at the rim.
  ExpectNear(rad.Get(0, 0), {255, 0, 0, 255}, 1, "corner");
}

TEST(SpritePainterTest, OutlineShadowAndGloss) {
  // The circle fills only the top 64 rows of 80, leaving room below for the shadow.
  Image img = PaintJson(R"({"size": [64, 80], "layers": [{"shape": "circle",
      "rect": [0, 0, 64, 64], "fill": "#ffffff", "outline": {"width": 4, "color": "#ff0000"},
      "shadow": {"offset": [0, 12], "blur": 0, "color": "#0000ff80"}}]})");
  ExpectNear(img.Get(2, 32), {255, 0, 0, 255}, 1, "rim");
  ExpectNear(img.Get(32, 32), {255, 255, 255, 255}, 1, "inside");
  // Below the circle only the shadow shows.
  ExpectNear(img.Get(32, 72), {0, 0, 255, 128}, 1, "shadow");

  // On black, the added brightness is the gloss alone. It must show near the top, be gone at three
  // quarters of the height, and leave the alpha untouched.
  Image glossy = PaintJson(R"({"size": [32, 64], "layers": [{"shape": "rect", "fill": "#000000",
      "gloss": 1}]})");
  EXPECT_GT(glossy.Get(16, 4).r, 100);
  EXPECT_EQ(glossy.Get(16, 48).r, 0);
  EXPECT_EQ(glossy.Get(16, 48).a, 255);
}

TEST(SpritePainterTest, OpacityAndLayerOrder) {
  Image img = PaintJson(R"({"size": [16, 16], "layers": [
      {"shape": "rect", "fill": "#0000ff"},
      {"shape": "rect", "rect": [0, 0, 8, 16], "fill": "#ff0000", "opacity": 0.5}]})");
  ExpectNear(img.Get(12, 8), {0, 0, 255, 255}, 1, "below only");
  // Later layers lie on top. Red at half opacity over blue gives about half of each, and the
  // result stays opaque.
  ExpectNear(img.Get(4, 8), {128, 0, 127, 255}, 2, "half over");
}

TEST(SpritePainterTest, RotationTurnsClockwise) {
  // A triangle points up; turned a quarter clockwise it points right, its base on the left.
  Image img = PaintJson(R"({"size": [40, 40], "layers": [{"shape": "triangle", "rotation": 90,
      "fill": "#ffffff"}]})");
  // The base now runs down the left edge, so the upper left corner is filled and the upper right
  // is clear. Without the turn the left probe would be clear, and with a turn the other way the
  // right one would be filled.
  EXPECT_EQ(img.Get(1, 2).a, 255);
  EXPECT_EQ(img.Get(38, 2).a, 0);
  EXPECT_EQ(img.Get(34, 19).a, 255);
}

TEST(ImageTest, BlendsWithStraightAlphaAndIgnoresOutsideWrites) {
  Image img(2, 1);
  img.Blend(0, 0, Color{1, 0, 0, 0.5f});
  EXPECT_EQ(img.Get(0, 0), (Pixel{255, 0, 0, 128}));  // over nothing: colour kept, not darkened
  img.Set(1, 0, Color{0, 0, 1, 1});
  img.Blend(1, 0, Color{1, 0, 0, 0.5f});
  // Half red over opaque blue gives 127.5 in both channels, rounded up to 128.
  EXPECT_EQ(img.Get(1, 0), (Pixel{128, 0, 128, 255}));
  img.Set(5, 5, Color::White());
  img.Blend(-1, 0, Color::White());
  // Writes outside the image are dropped, and a read outside returns an empty pixel.
  EXPECT_EQ(img.Get(5, 5), Pixel{});
  EXPECT_EQ(img.Pitch(), 8);
  // A pixel takes four bytes with alpha last, so the second pixel's alpha is at 4 + 3, and a row
  // of two pixels is 8 bytes long.
  EXPECT_EQ(img.Data()[4 + 3], 255);
}

TEST(SpritePainterTest, CracksFollowTheirSeed) {
  auto crack = [](int seed) {
    return PaintJson(R"({"size": [48, 48], "layers": [{"shape": "crack", "seed": )" +
                     std::to_string(seed) + "}]}");
  };
  Image a = crack(3), b = crack(3), c = crack(4);
  EXPECT_EQ(a.Pixels(), b.Pixels());
  EXPECT_NE(a.Pixels(), c.Pixels());
  int marked = 0;
  for (const auto& p : a.Pixels()) marked += p.a > 0;
  // The bounds tell a crack from a speck or a filled area: more than 48 marked pixels, but fewer
  // than a third of the 2304 in the image.
  EXPECT_GT(marked, 48);
  EXPECT_LT(marked, 48 * 48 / 3);
}

TEST(SpritePainterTest, ShapesStayInsideTheirRect) {
  // The second string holds extra JSON fields for shapes that need them. It starts with a comma
  // because it is added after the rect.
  for (const auto& [name, shape] : std::vector<std::pair<std::string, std::string>>{
           {"rect", ""},
           {"roundrect", ""},
           {"circle", ""},
           {"diamond", ""},
           {"triangle", ""},
           {"hexagon", ""},
           {"star", ""},
           {"polygon", ", \"points\": 7"},
           {"heart", ""},
           {"drop", ""},
           {"ring", ""},
           {"cross", ""},
           {"crack", ""},
           {"stripes", ""},
           {"checker", ""},
           {"line", ", \"from\": [12, 12], \"to\": [36, 36]"}}) {
    SCOPED_TRACE(name);
    Image img = PaintJson(R"({"size": [48, 48], "layers": [{"shape": ")" + name +
                          R"(", "rect": [8, 8, 32, 32])" + shape + "}]}");
    // Approximate distances (ellipses, stretched hearts) may bleed a trace into the next pixel.
    int inside = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x) {
        // The rect covers 8 to 39 in both directions. The ring of pixels just outside, at 7 and
        // 40, may carry a trace of alpha below 16, and anything further out must be 0.
        bool in = x >= 8 && x < 40 && y >= 8 && y < 40;
        bool near = x >= 7 && x < 41 && y >= 7 && y < 41;
        int a = img.Get(x, y).a;
        if (!near) {
          EXPECT_EQ(a, 0) << x << "," << y;
        } else if (!in) {
          EXPECT_LT(a, 16) << x << "," << y;
        }
        inside += in && a > 0;
      }
    // A shape that painted nothing would pass the checks above, so some coverage is required too.
    EXPECT_GT(inside, 32);
  }
}

TEST_F(SpriteTest, ShippedSpritesLoadCleanly) {
  // Replaces the two temporary roots with the shipped data. TearDown still restores the roots
  // saved in SetUp.
  Resources::SetRoots({CASCADE_TEST_DATA});
  Sprites::Clear();
  // These four are asked for by name, so they must exist whatever the folder listing returns.
  std::vector<std::string> names = {"test_circle", "test_star", "panel", "button"};
  for (const auto& stem : Resources::List("Sprites")) {
    auto res = Resources::LoadJson("Sprites/" + stem);
    ASSERT_TRUE(res.ok) << res.error;
    // A sheet adds the names of its entries and not its own, since a sheet file is no sprite by
    // itself.
    if (res.json.contains("sprites"))
      for (auto it = res.json["sprites"].begin(); it != res.json["sprites"].end(); ++it)
        names.push_back(it.key());
    else
      names.push_back(stem);
  }
  for (const auto& n : names) {
    auto s = Sprites::Get(n);
    EXPECT_FALSE(s->IsPlaceholder()) << n;
    int opaque = 0;
    // Calling Pixels() makes each sprite paint, so warnings raised while painting are counted at
    // the end as well.
    for (const auto& p : s->Pixels().Pixels()) opaque += p.a == 255;
    EXPECT_GT(opaque, 0) << n;
  }
  EXPECT_TRUE(Warnings().empty()) << WarningsText();
  // The border is optional, so its presence is asserted before the next line reads through it.
  ASSERT_TRUE(Sprites::Get("panel")->border);
  EXPECT_GT(Sprites::Get("panel")->border->left, 0);
}

}  // namespace
}  // namespace cascade
