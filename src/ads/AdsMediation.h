#pragma once
// The mediation network's settings holder.
#include <string>

#include "platform/Component.h"

namespace cascade {

/// Holds the mediation network's two application keys and its testing flag; the first one is
/// the single instance and lives for the whole run, a later one removes its own object. It
/// does nothing else. The keys are authored settings: empty (not set) or 48 hexadecimal
/// digits. They are credentials, so no message ever quotes them.
///
/// Template: {"type": "AdsMediation", "appKeyAndroid": "", "appKeyIOS": "", "testing": false}.
class AdsMediation : public Component {
 public:
  static constexpr size_t kKeyLength = 48;
  static inline AdsMediation* THIS = nullptr;

  std::string appKeyAndroid, appKeyIOS;
  bool testing = false;

  void Read(RecordReader& r, TemplateContext& ctx) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace cascade
