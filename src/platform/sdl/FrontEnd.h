#pragma once
// The desktop front end: a window (or an off-screen target) that shows the world.
#include <memory>
#include <string>

namespace cascade {

class World;

/// The window (or, headless, an off-screen software target) that shows the world. It draws the
/// logical screen (Screen::width × Screen::height) into an off-screen frame, letterboxes that
/// frame into the window, and turns mouse, touch and key events into Input.
class FrontEnd {
 public:
  struct Options {
    bool headless = false;
    int windowWidth = 450;
    int windowHeight = 800;
    std::string title = "Cascade";
  };
  /// Null with `error` set when no window can be opened (e.g. no display: say so in one line).
  static std::unique_ptr<FrontEnd> Create(const Options& o, std::string& error);
  ~FrontEnd();
  FrontEnd(const FrontEnd&) = delete;
  FrontEnd& operator=(const FrontEnd&) = delete;

  /// Feeds SDL mouse, touch and key events to Input (logical pixels, letterbox removed). False
  /// once the user closed the window.
  bool PumpEvents();
  /// Draws the current world: camera background, world renderers by sorting layer then order
  /// (then hierarchy order), masks, then canvases by sortingOrder with their UI elements in
  /// hierarchy order.
  void Draw(World& world);
  void Present();  ///< shows the frame (no-op headless)
  /// The last drawn frame at the logical size, as a PNG.
  bool SavePNG(const std::string& file, std::string& error);
  /// Installs the SDL_mixer backend into Audio (returns false and stays silent without a device).
  bool InitAudio(std::string& error);
  /// A display can be reached (DISPLAY/WAYLAND_DISPLAY set and SDL video inits).
  static bool DisplayAvailable();

  struct Impl;

 private:
  explicit FrontEnd(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace cascade
