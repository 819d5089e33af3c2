#pragma once
// Draws a world's rendering data (sprites, masks, world text, canvases) with an SDL renderer.
#include <SDL.h>

#include <array>
#include <vector>

#include "platform/sdl/SpriteTextures.h"
#include "platform/sdl/TextTextures.h"

namespace cascade {

class Camera;
class Canvas;
class Renderer;
class SceneObject;
class SpriteMask;
class SpriteRenderer;
class TextRenderer;
class UIImage;
class UIText;
class World;

/// Draws one frame of a world into the renderer's current target, which is the logical screen
/// (Screen::width × Screen::height). Order: the camera's background, world renderers by sorting
/// layer, order and hierarchy order (masks clip the ones that ask), then canvases by sortingOrder
/// with their elements in hierarchy order.
class SceneDrawer {
 public:
  explicit SceneDrawer(SDL_Renderer* renderer);

  void Draw(World& world);

  SpriteTextures& sprites() { return sprites_; }
  TextTextures& texts() { return texts_; }

 private:
  struct Quad {
    std::array<SDL_FPoint, 4> corners;  // top left, top right, bottom right, bottom left
    SDL_FRect bounds;
  };
  struct WorldItem {
    Renderer* renderer;
    int layer, order;
  };
  struct Mask {
    SpriteMask* mask;
    SDL_Rect rect;
  };

  void Collect(SceneObject* obj);
  void DrawWorld(const Camera& cam);
  template <class DrawFn>
  void DrawMasked(const WorldItem& item, const SDL_FRect& bounds, DrawFn&& draw);
  void DrawSprite(const Camera& cam, SpriteRenderer& r, const WorldItem& item);
  void DrawWorldText(const Camera& cam, TextRenderer& t, const WorldItem& item);
  void DrawCanvas(SceneObject* obj, bool root);
  void DrawImage(UIImage& img, Color tint);
  void DrawText(UIText& text, Color tint);
  /// A textured quad; uv in texture fractions for the same corners.
  void DrawQuad(SDL_Texture* tex, const std::array<SDL_FPoint, 4>& corners,
                const std::array<SDL_FPoint, 4>& uv, SDL_Color color);

  SDL_Renderer* renderer_;
  SpriteTextures sprites_;
  TextTextures texts_;
  std::vector<WorldItem> items_;
  std::vector<Mask> masks_;
  std::vector<Canvas*> canvases_;
  std::vector<SpriteMask*> maskComponents_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace cascade
