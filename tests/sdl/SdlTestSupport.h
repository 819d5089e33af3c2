#pragma once
// Shared pieces of the front-end tests: a headless front end over a small world, and PNG reading.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "platform/Camera.h"
#include "platform/Image.h"
#include "platform/Rendering.h"
#include "platform/SceneObject.h"
#include "platform/Sprite.h"
#include "platform/World.h"
#include "platform/sdl/FrontEnd.h"

namespace cascade::sdltest {

/// Runs SDL without a display or a sound card, whatever the environment says.
inline void UseDummyDrivers() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

/// A PNG file as an Image (RGBA); empty when it cannot be read.
inline Image LoadPng(const std::string& file) {
  SDL_Surface* s = IMG_Load(file.c_str());
  if (!s) return {};
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return {};
  Image img(rgba->w, rgba->h);
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x)
      img.Set(x, y, Pixel{row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]});
  }
  SDL_FreeSurface(rgba);
  return img;
}

inline Pixel Rgb(int r, int g, int b) {
  return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 255};
}

/// A world with a camera at the origin (100 logical pixels per unit, so a 100 ppu sprite shows
/// pixel for pixel), a headless front end and a temporary folder for the frames.
class FrontEndFixture : public ::testing::Test {
 protected:
  static constexpr Pixel kBackground{0, 0, 128, 255};

  void SetUp() override {
    UseDummyDrivers();
    dir_ = std::filesystem::temp_directory_path() /
           ("cascade_sdl_" + std::to_string(std::random_device{}()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    Sprites::Clear();
    world_ = std::make_unique<World>();
    camera_ = world_->CreateObject("Camera")->AddComponent<Camera>();
    camera_->orthographicSize = 6.4f;
    camera_->backgroundColor = Image::ToColor(kBackground);
    std::string error;
    front_ = FrontEnd::Create({.headless = true}, error);
    ASSERT_TRUE(front_) << error;
  }
  void TearDown() override {
    front_.reset();
    world_.reset();
    Sprites::Clear();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  /// A plain sprite of one colour, `w` × `h` pixels.
  static std::shared_ptr<Sprite> Solid(const std::string& name, Pixel p, int w = 100, int h = 100) {
    return Sprites::Register(name, Image(w, h, Image::ToColor(p)));
  }
  SpriteRenderer* AddSprite(const std::string& name, std::shared_ptr<Sprite> sprite, Vec3 pos = {},
                            int order = 0, const std::string& layer = "Default") {
    auto* r = world_->CreateObject(name)->AddComponent<SpriteRenderer>();
    r->sprite = std::move(sprite);
    r->transform().localPosition = pos;
    r->sortingOrder = order;
    r->sortingLayerName = layer;
    return r;
  }

  /// Draws the world and reads the saved frame back.
  Image Frame() {
    front_->Draw(*world_);
    std::string file = (dir_ / "frame.png").string(), error;
    EXPECT_TRUE(front_->SavePNG(file, error)) << error;
    return LoadPng(file);
  }

  std::filesystem::path dir_;
  std::unique_ptr<World> world_;
  Camera* camera_ = nullptr;
  std::unique_ptr<FrontEnd> front_;
};

}  // namespace cascade::sdltest
