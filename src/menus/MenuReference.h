#pragma once
// The registry of the popups of the menu canvas, and the way the rest of the game opens them by
// name.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"

namespace cascade {

class PimScript;
class PreFailed;
class SceneObject;

/// On the menu canvas ("CanvasGlobal"); reached as `THIS`. On creation it hides every popup
/// under it except the few that manage themselves.
class MenuReference : public Component {
 public:
  static inline MenuReference* THIS = nullptr;

  Ref<SceneObject> PrePlay, PreCompleteBanner, MenuPlay, MenuComplete, MenuFailed, PreFailed,
      BonusSpin, BoostShop, LiveShop, GemsShop, Reward, Daily, Tutorials, Settings;
  Ref<PimScript> pim;      ///< the mascot of the popups
  Ref<PimScript> pimGame;  ///< the mascot on the game screen

  /// Popups asked for by name since launch, in order (what a session without menus would have
  /// shown, too).
  static inline std::vector<std::string> shown;
  static inline std::vector<std::string> hidden;

  /// The registered popup of that name, else a child of the registry's object of that name.
  static SceneObject* Popup(const std::string& name);
  /// Whether the popup of that name is open.
  static bool IsOpen(const std::string& name);
  /// Opens a popup by name. Without the popup in the scene (a tool's session has no menus) the
  /// two that move a level on do so at once: "PrePlay" starts play, "PreFailed" is declined.
  static void Show(const std::string& name);
  static void Hide(const std::string& name);
  /// The continue offer's own component, or null.
  static cascade::PreFailed* PreFailedOffer();

  void Read(RecordReader& r, TemplateContext& ctx) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;
  ~MenuReference() override;

 private:
  /// Escape: the back key of the topmost open popup, else the pause menu during play.
  void BackKey();
  int boostShopCanvasOrder_ = 0;
};

}  // namespace cascade
