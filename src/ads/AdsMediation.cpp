/*
 * Reads two application keys and a testing flag, and keeps the first instance through scene loads
 * while a later one removes itself.
 */
#include "ads/AdsMediation.h"

#include <cctype>

#include "ads/KeepAcrossScenes.h"
#include "platform/Record.h"
#include "platform/World.h"

namespace cascade {

namespace {

void ReadKey(RecordReader& r, const char* field, std::string& out) {
  std::string key;
  // When Read returns false, out keeps its previous value.
  if (!r.Read(field, key)) return;
  bool hex = key.size() == AdsMediation::kKeyLength;
  // The cast is needed because isxdigit is undefined for negative char values.
  for (char c : key) hex = hex && std::isxdigit(static_cast<unsigned char>(c));
  // The message names the field and the rule, never the value.
  if (!key.empty() && !hex)
    r.FailAt(field, "expected " + std::to_string(AdsMediation::kKeyLength) +
                        " hexadecimal digits (or empty)");
  out = std::move(key);
}

}  // namespace

void AdsMediation::Read(RecordReader& r, TemplateContext&) {
  ReadKey(r, "appKeyAndroid", appKeyAndroid);
  ReadKey(r, "appKeyIOS", appKeyIOS);
  r.Read("testing", testing);
}

void AdsMediation::Awake() {
  if (THIS && THIS != this) {
    Destroy(gameObject());
    SetEnabled(false);
    return;
  }
  THIS = this;
}

void AdsMediation::Start() {
  if (THIS == this) KeepAcrossScenes(gameObject());
}

void AdsMediation::OnDestroy() {
  // A duplicate being destroyed must not clear the pointer of the live instance.
  if (THIS == this) THIS = nullptr;
}

}  // namespace cascade
