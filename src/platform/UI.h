#pragma once
// Menu elements as data: canvases, rectangles, images, labels, buttons, groups. Positions are
// logical screen pixels (origin top left, y down) taken from the object's transform.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Rendering.h"
#include "platform/Sprite.h"

namespace cascade {

/// The root of a menu layer. Canvases draw over the world, lower sortingOrder first.
class Canvas : public Component {
 public:
  Canvas();
  ~Canvas() override;
  int sortingOrder = 0;
  void Read(RecordReader& r, TemplateContext& ctx) override;
  void OnEnable() override;
  void OnDisable() override;

  /// The canvases that are enabled on active objects, of every world, in creation order (the
  /// pointer is routed every frame: no search of all components).
  static const std::vector<Canvas*>& Live();
  uint64_t serial() const { return serial_; }

 private:
  uint64_t serial_;
};

/// The size and pivot of a UI element; its position is its transform's world position.
class RectTransform : public Component {
 public:
  Vec2 size{100, 100};
  Vec2 pivot{0.5f, 0.5f};  ///< 0..1 from the top left
  /// The screen rectangle (scaled by the transform's scale).
  Rect ScreenRect() const;
  void Read(RecordReader& r, TemplateContext& ctx) override;
};

/// Fades and locks a subtree of UI elements.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  void Read(RecordReader& r, TemplateContext& ctx) override;
};

/// Base of visible UI elements.
class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;
  /// Tint and alpha including every CanvasGroup above.
  Color EffectiveColor() const;
  /// Whether the pointer may hit this element (active, raycast target, groups allow it).
  bool Hittable() const;
  void Read(RecordReader& r, TemplateContext& ctx) override;
};

enum class ImageType { Simple, Sliced, Filled };

/// A sprite in a UI rectangle.
class UIImage : public Graphic {
 public:
  std::shared_ptr<Sprite> sprite;
  ImageType type = ImageType::Simple;  ///< authored as "imageType"
  float fillAmount = 1;                ///< Filled: the part shown, left to right
  bool preserveAspect = false;
  void Read(RecordReader& r, TemplateContext& ctx) override;
};

/// A text label in a UI rectangle.
class UIText : public Graphic {
 public:
  std::string text;
  int fontSize = 36;  ///< logical pixels
  bool bold = true;
  TextAlignment alignment = TextAlignment::Center;
  Color outlineColor = Color::Clear();
  float outlineWidth = 0;  ///< logical pixels
  UIText() { raycastTarget = false; }
  void Read(RecordReader& r, TemplateContext& ctx) override;
};

/// A pressable element: a press and a release over it fire onClick. Authored calls
/// ("onClick": [{"target": "Banner/Buy", "method": "OnBuy", "arg": "..."}]) send the named
/// message to the target object (a path from the template's root, "" for the root) on a click.
class Button : public Component {
 public:
  bool interactable = true;
  Event<> onClick;
  /// The methods of the authored calls, in their order (components ask what a click does).
  std::vector<std::string> authoredMethods;
  /// Set while the pointer that pressed it is held (the front end darkens it).
  bool pressed = false;
  bool IsInteractable() const;
  void Read(RecordReader& r, TemplateContext& ctx) override;
};

}  // namespace cascade
