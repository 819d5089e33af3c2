/*
 * Opens SDL for one front end at a time and carries a frame from the world to the window or a PNG.
 * Create builds an Impl and runs its Init, which makes either a window with a frame texture or,
 * headless, a software renderer on a plain surface. After that PumpEvents passes input on, Draw
 * fills the frame at the logical size, and Present scales it into the window. SavePNG reads that
 * same frame, so it needs an earlier Draw. Once Init is done, a null window is what marks the
 * headless case.
 */
#include "platform/sdl/FrontEnd.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <cstring>

#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/sdl/KeyMap.h"
#include "platform/sdl/Letterbox.h"
#include "platform/sdl/SceneDrawer.h"
#include "platform/sdl/SdlAudio.h"

namespace cascade {

namespace {

constexpr SDL_Color kBars{12, 12, 16, 255};
// The frame's format: opaque, so a saved PNG carries no stray alpha.
constexpr Uint32 kFrameFormat = SDL_PIXELFORMAT_RGB888;

// Set by Create and cleared by ~Impl, which also runs when Init fails, so a failed attempt does
// not block the next one.
bool g_open = false;  // sprite textures belong to one renderer, so one front end at a time

// A variable that is set but empty counts as unset.
bool HasDisplayVariable() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

// Call it right after the failing SDL call: SDL keeps one current message, and a later error
// replaces it.
std::string SdlError(const char* what) {
  return std::string(what) + ": " + SDL_GetError();
}

}  // namespace

// Everything one front end owns. A field is set only once its resource exists, so the destructor
// can run after an Init that stopped at any step.
struct FrontEnd::Impl {
  bool headless = false;
  // The flags that were really started, handed back unchanged to SDL_QuitSubSystem; 0 means
  // nothing to stop.
  Uint32 subsystems = 0;
  bool ttf = false, img = false;
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;  // headless frame
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* target = nullptr;  // windowed frame
  std::unique_ptr<SceneDrawer> drawer;
  bool drawn = false;
  bool closed = false;
  bool audio = false;
  // Means something only while fingerDown is true.
  SDL_FingerID finger = 0;
  bool fingerDown = false;

  // Order matters: the drawer goes while its renderer still exists, the texture before the
  // renderer, the renderer before the window or surface it draws on, and SDL itself last.
  ~Impl() {
    // Audio is left alone unless InitAudio of this front end installed the backend.
    if (audio) Audio::SetBackend(nullptr);
    drawer.reset();
    if (target) SDL_DestroyTexture(target);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (surface) SDL_FreeSurface(surface);
    if (ttf) TTF_Quit();
    if (img) IMG_Quit();
    if (subsystems) SDL_QuitSubSystem(subsystems);
    g_open = false;
  }

  bool Init(const Options& o, std::string& error);
  Vec2 ToLogical(float x, float y) const;
  Vec2 FingerToLogical(float nx, float ny) const;
  void Handle(const SDL_Event& e);
};

// Stops at the first failure with `error` set and frees nothing itself; what was made so far stays
// in the fields for the destructor.
bool FrontEnd::Impl::Init(const Options& o, std::string& error) {
  headless = o.headless;
  // The frame has the logical size whatever the window's size, so SceneDrawer never deals with
  // scaling.
  const int w = Screen::width, h = Screen::height;
  if (headless) {
    // Nothing reads SDL's events headless: a termination signal must end the program as usual
    // instead of waiting as a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
      error = SdlError("cannot start SDL");
      return false;
    }
    subsystems = SDL_INIT_EVENTS;
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kFrameFormat);
    if (!surface) {
      error = SdlError("cannot make the off-screen frame");
      return false;
    }
    renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
      error = SdlError("cannot make the software renderer");
      return false;
    }
  } else {
    // An explicit SDL_VIDEODRIVER skips this check, since the chosen driver may need neither
    // variable; SDL then decides.
    if (!HasDisplayVariable() && !std::getenv("SDL_VIDEODRIVER")) {
      error = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set, so no window can open";
      return false;
    }
    // Touch drives the pointer itself; SDL's mouse stand-in for it would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      error = "no display: " + std::string(SDL_GetError());
      return false;
    }
    subsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              o.windowWidth > 0 ? o.windowWidth : 450,
                              o.windowHeight > 0 ? o.windowHeight : 800,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
      error = SdlError("cannot open a window");
      return false;
    }
    renderer = SDL_CreateRenderer(
        window, -1,
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | SDL_RENDERER_PRESENTVSYNC);
    // Falls back to software when no accelerated renderer can be made. Target textures are asked
    // for in both cases because Draw renders into one.
    if (!renderer)
      renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) {
      error = SdlError("cannot make a renderer for the window");
      return false;
    }
    target = SDL_CreateTexture(renderer, kFrameFormat, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) {
      error = SdlError("cannot make the frame texture");
      return false;
    }
    // Present usually stretches the frame, hence linear filtering; without blending, the copy
    // replaces what lies beneath it.
    SDL_SetTextureScaleMode(target, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_NONE);
  }
  if (TTF_Init() != 0) {
    error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
    return false;
  }
  ttf = true;
  // IMG_Init returns the set of formats that are ready, not an error code, so the PNG bit is
  // tested.
  if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
    error = std::string("cannot start SDL_image: ") + IMG_GetError();
    return false;
  }
  img = true;
  drawer = std::make_unique<SceneDrawer>(renderer);
  return true;
}

// Uses the window size, not the renderer's output size as Present does, because mouse events count
// in window units, which differ on high-DPI screens. The fit is worked out per call, so a resize
// needs no other step. With a 400×800 logical screen in a 1000×800 window, scale is 1 and the left
// bar 300 wide, so x = 350 becomes 50.
Vec2 FrontEnd::Impl::ToLogical(float x, float y) const {
  if (!window) return {x, y};  // headless: events arrive in logical pixels
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window, &ww, &wh);
  return Letterbox::Fit(static_cast<float>(ww), static_cast<float>(wh)).ToLogical({x, y});
}

// SDL gives finger positions as fractions from 0 to 1 of the window. They become window units
// first, then go through ToLogical; headless, the fraction of Screen's size is already the logical
// point.
Vec2 FrontEnd::Impl::FingerToLogical(float nx, float ny) const {
  int ww = Screen::width, wh = Screen::height;
  if (window) SDL_GetWindowSize(window, &ww, &wh);
  return ToLogical(nx * static_cast<float>(ww), ny * static_cast<float>(wh));
}

// Turns one SDL event into calls on Input or Application. A close request is only noted in
// `closed`, which is never reset here; PumpEvents reports it.
void FrontEnd::Impl::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      closed = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed = true;
      // A minimised desktop window stands for a phone app sent to the background.
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) Application::SetPaused(true);
      if (e.window.event == SDL_WINDOWEVENT_RESTORED) Application::SetPaused(false);
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      Application::SetPaused(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      Application::SetPaused(false);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Mouse events that SDL makes from touches are dropped, as the finger cases below already
      // feed the pointer. Other buttons than the left one do nothing.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (e.type == SDL_MOUSEBUTTONDOWN)
        Input::FeedPointerDown(
            ToLogical(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      else
        Input::FeedPointerUp(
            ToLogical(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      Input::FeedPointerMove(
          ToLogical(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      break;
    case SDL_FINGERDOWN:
      if (fingerDown) break;  // only the first finger is the pointer
      fingerDown = true;
      finger = e.tfinger.fingerId;
      Input::FeedPointerDown(FingerToLogical(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERMOTION:
      if (fingerDown && e.tfinger.fingerId == finger)
        Input::FeedPointerMove(FingerToLogical(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERUP:
      // Another finger lifting leaves the pointer down. When the tracked finger lifts, one still
      // resting on the screen does not take over; the next SDL_FINGERDOWN does.
      if (!fingerDown || e.tfinger.fingerId != finger) break;
      fingerDown = false;
      Input::FeedPointerUp(FingerToLogical(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // The system's auto-repeat is dropped, so a held key gives one down and later one up.
      if (e.key.repeat) break;
      KeyCode k = KeyCodeFromSdl(e.key.keysym.sym);
      if (k == KeyCode::None) break;
      if (e.type == SDL_KEYDOWN)
        Input::FeedKeyDown(k);
      else
        Input::FeedKeyUp(k);
      break;
    }
    default:
      break;
  }
}

FrontEnd::FrontEnd(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is a complete type, because unique_ptr needs that to delete it.
FrontEnd::~FrontEnd() = default;

// The early refusal comes before any Impl exists; otherwise that Impl's destructor would clear
// g_open under the front end still open.
std::unique_ptr<FrontEnd> FrontEnd::Create(const Options& o, std::string& error) {
  if (g_open) {
    error = "a front end is already open";
    return nullptr;
  }
  g_open = true;
  auto impl = std::make_unique<Impl>();
  if (!impl->Init(o, error)) return nullptr;  // the Impl undoes what was made
  return std::unique_ptr<FrontEnd>(new FrontEnd(std::move(impl)));
}

// Tries SDL's video subsystem and stops it again, so asking leaves nothing running. If video is
// already up, the answer is yes without a trial.
bool FrontEnd::DisplayAvailable() {
  if (!HasDisplayVariable()) return false;
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  // These two drivers start without any screen, so a successful init alone proves nothing. The
  // name is compared before the subsystem stops.
  bool real = driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return real;
}

// Empties the whole queue even after a close event, so input that arrived with it still reaches
// Input.
bool FrontEnd::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) impl_->Handle(e);
  return !impl_->closed;
}

// The frame texture stays bound as the render target until Present switches back to the window.
// Headless there is no texture, and the renderer draws straight onto the surface.
void FrontEnd::Draw(World& world) {
  if (impl_->target) SDL_SetRenderTarget(impl_->renderer, impl_->target);
  impl_->drawer->Draw(world);
  impl_->drawn = true;
}

void FrontEnd::Present() {
  Impl& m = *impl_;
  if (!m.window) return;
  // A null target means the window. The whole of it is cleared first, so the bars do not keep
  // pixels from an earlier frame.
  SDL_SetRenderTarget(m.renderer, nullptr);
  SDL_RenderSetClipRect(m.renderer, nullptr);
  SDL_SetRenderDrawColor(m.renderer, kBars.r, kBars.g, kBars.b, kBars.a);
  SDL_RenderClear(m.renderer);
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(m.renderer, &ow, &oh);  // drawable pixels on high-DPI screens
  Rect area = Letterbox::Fit(static_cast<float>(ow), static_cast<float>(oh)).Area();
  SDL_FRect dst{area.x, area.y, area.w, area.h};
  SDL_RenderCopyF(m.renderer, m.target, nullptr, &dst);
  SDL_RenderPresent(m.renderer);
}

// Headless, the surface is the frame and is saved directly. With a window, the texture is first
// read back into a temporary surface, which is freed on each path after it is made.
bool FrontEnd::SavePNG(const std::string& file, std::string& error) {
  Impl& m = *impl_;
  if (!m.drawn) {
    error = file + ": no frame has been drawn yet";
    return false;
  }
  SDL_Surface* shot = m.surface;
  if (!shot) {
    shot = SDL_CreateRGBSurfaceWithFormat(0, Screen::width, Screen::height, 32, kFrameFormat);
    if (!shot) {
      error = file + ": " + SDL_GetError();
      return false;
    }
    // The call may come before or after Present, so the target found here is put back afterwards.
    SDL_Texture* before = SDL_GetRenderTarget(m.renderer);
    SDL_SetRenderTarget(m.renderer, m.target);
    int rc = SDL_RenderReadPixels(m.renderer, nullptr, kFrameFormat, shot->pixels, shot->pitch);
    SDL_SetRenderTarget(m.renderer, before);
    if (rc != 0) {
      error = file + ": cannot read the frame back: " + SDL_GetError();
      SDL_FreeSurface(shot);
      return false;
    }
  }
  int rc = IMG_SavePNG(shot, file.c_str());
  if (shot != m.surface) SDL_FreeSurface(shot);
  if (rc != 0) {
    error = file + ": " + IMG_GetError();
    return false;
  }
  return true;
}

// A second call succeeds at once. A failed one leaves `audio` false, so it can be tried again.
bool FrontEnd::InitAudio(std::string& error) {
  if (impl_->audio) return true;
  auto backend = SdlAudio::Open(error);
  if (!backend) return false;
  Audio::SetBackend(std::move(backend));  // hands it the levels set so far
  impl_->audio = true;
  return true;
}

}  // namespace cascade
