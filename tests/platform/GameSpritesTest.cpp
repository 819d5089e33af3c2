#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Sprite.h"

namespace cascade {
namespace {

/// The shipped board sheets, read through the registry as the game reads them.
class GameSpritesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Resources::Roots();
    Resources::SetRoots({CASCADE_TEST_DATA});
    Sprites::Clear();
  }
  void TearDown() override {
    Sprites::Clear();
    Resources::SetRoots(saved_);
  }
  std::vector<std::filesystem::path> saved_;
};

const std::array<const char*, 6> kColours = {"red", "blue", "green", "yellow", "purple", "orange"};

struct Expected {
  std::string name;
  int width, height;
};

std::vector<Expected> AllGameSprites() {
  std::vector<Expected> all;
  for (const char* c : kColours) {
    for (const char* kind :
         {"item_", "striped_h_", "striped_v_", "package_", "marmalade_", "timebomb_"})
      all.push_back({kind + std::string(c), 100, 100});
    all.push_back({"particle_" + std::string(c), 32, 32});
  }
  for (const char* n : {"multicolor", "spiral", "ingredient_01", "ingredient_02"})
    all.push_back({n, 100, 100});
  for (const char* n :
       {"block_SugarSquare_1", "block_SugarSquare_2", "block_WireBlock_1", "block_SolidBlock_1",
        "block_SolidBlock_2", "block_SolidBlock_3", "block_ThrivingBlock_1", "block_JellyBlock_1",
        "block_SpiralBlock_1", "block_UndestrBlock_1", "block_Marshmello_1", "block_ChocoSpread_1",
        "square_floor", "square_floor_alt", "square_mask", "teleport_in", "teleport_out"})
    all.push_back({n, 120, 120});
  all.push_back({"block_BigBlock_1", 240, 240});
  all.push_back({"square_wall", 120, 16});
  all.push_back({"field_outline", 130, 12});
  all.push_back({"star", 128, 128});
  for (const char* n : {"square_separator", "entry_arrow", "spawner", "sparkle"})
    all.push_back({n, 0, 0});  // size is free
  return all;
}

TEST_F(GameSpritesTest, EveryBoardSpriteIsDrawnAtItsAgreedSize) {
  LogCapture log;
  for (const auto& e : AllGameSprites()) {
    auto s = Sprites::Get(e.name);
    EXPECT_FALSE(s->IsPlaceholder()) << e.name;
    EXPECT_FALSE(s->sourceFile.empty()) << e.name;
    EXPECT_EQ(s->pixelsPerUnit, 100) << e.name;
    if (e.width) {
      EXPECT_EQ(s->width, e.width) << e.name;
      EXPECT_EQ(s->height, e.height) << e.name;
    }
    int opaque = 0;
    for (const auto& p : s->Pixels().Pixels()) opaque += p.a > 200;
    EXPECT_GT(opaque, s->width * s->height / 50) << e.name << " is nearly empty";
  }
  std::string warnings;
  for (const LogEntry& e : log.entries) warnings += e.Text() + "\n";
  EXPECT_TRUE(warnings.empty()) << warnings;

  // What the board relies on beyond the look: the mask is solid white, the cage lets the piece
  // show through its middle, the jelly is a see-through film under the piece, and each solid layer
  // looks different from the next.
  for (const auto& p : Sprites::Get("square_mask")->Pixels().Pixels())
    ASSERT_EQ(p, (Pixel{255, 255, 255, 255}));
  EXPECT_EQ(Sprites::Get("block_WireBlock_1")->Pixels().Get(60, 60).a, 0);
  Pixel jelly = Sprites::Get("block_JellyBlock_1")->Pixels().Get(60, 60);
  EXPECT_GT(jelly.a, 40);
  EXPECT_LT(jelly.a, 220);
  for (int n = 1; n < 3; ++n)
    EXPECT_TRUE(Sprites::Get("block_SolidBlock_" + std::to_string(n))->Pixels().Pixels() !=
                Sprites::Get("block_SolidBlock_" + std::to_string(n + 1))->Pixels().Pixels())
        << n;
}

// Colour-blind players tell the pieces apart by shape: every pair of simple pieces must differ in
// a good part of their outline, not only in colour.
TEST_F(GameSpritesTest, SimplePiecesDifferInSilhouette) {
  std::vector<std::vector<bool>> masks;
  for (const char* c : kColours) {
    const Image& img = Sprites::Get(std::string("item_") + c)->Pixels();
    std::vector<bool> m;
    for (const auto& p : img.Pixels()) m.push_back(p.a > 127);
    masks.push_back(std::move(m));
  }
  for (size_t a = 0; a < masks.size(); ++a)
    for (size_t b = a + 1; b < masks.size(); ++b) {
      ASSERT_EQ(masks[a].size(), masks[b].size());
      int differ = 0, covered = 0;
      for (size_t i = 0; i < masks[a].size(); ++i) {
        differ += masks[a][i] != masks[b][i];
        covered += masks[a][i] || masks[b][i];
      }
      EXPECT_GT(differ, covered / 6) << kColours[a] << " and " << kColours[b] << " look alike";
    }
}

}  // namespace
}  // namespace cascade
