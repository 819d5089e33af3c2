#pragma once
// Routes the pointer to menu elements: which element is under it, and button clicks.
#include "platform/Math.h"
#include "platform/Object.h"

namespace cascade {

class Button;
class Graphic;

/// Once a frame, after the input edges are applied, finds the topmost menu element under the
/// pointer and turns a press and a release over the same button into its click.
///
/// Order on screen: canvases by sortingOrder (higher on top, the later one on a tie); within
/// a canvas, depth first in hierarchy order, later drawn over earlier. A Canvas inside another
/// canvas is drawn as part of the outer one. An element takes hits when it is an active,
/// enabled Graphic with raycastTarget whose rectangle holds the pointer and no CanvasGroup
/// above it (its own included) stops raycasts. A CanvasGroup that is not interactable leaves
/// its elements taking hits but makes the buttons under it ignore the pointer.
class EventSystem {
 public:
  /// Runs the frame's pointer handling (installed by Input::Install after Input::BeginFrame).
  static void Process();
  /// The topmost element of the current world that takes hits at `screen`, or null.
  static Graphic* RaycastAt(Vec2 screen);
  /// Whether an element was under the pointer at this frame's processing.
  static bool IsPointerOverUI();
  /// The element under the pointer at this frame's processing, or null.
  static Graphic* hovered();
  /// The button the held pointer pressed, or null.
  static Button* pressedButton();
  static void Reset();
};

}  // namespace cascade
