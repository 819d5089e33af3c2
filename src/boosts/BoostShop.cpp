/*
 * Sells one boost product at a time. SetBoost shows the popup, fills its labels and keeps the
 * opener's callback; BuyBoost reads count and price back from the button's labels, and Buy takes
 * the gems, adds the units, closes and runs the callback. `boostType` links the two halves, so
 * SetBoost has to come before a purchase.
 */
#include "boosts/BoostShop.h"

#include <string>

#include "boosts/BoostTexts.h"
#include "economy/InitScript.h"
#include "platform/SceneObject.h"
#include "platform/UI.h"

namespace cascade {
namespace {

/// The number in a "x3" or "25" label; 0 when there is none.
int32_t NumberIn(SceneObject* o) {
  UIText* t = o ? o->GetComponent<UIText>() : nullptr;
  if (!t) return 0;
  std::string digits;
  for (char c : t->text)
    if (c >= '0' && c <= '9') digits += c;
  // All digits are joined, so "x3" gives 3. More than nine digits give 0, which keeps stoi within
  // the int32_t range.
  return digits.empty() || digits.size() > 9 ? 0 : std::stoi(digits);
}

void SetText(SceneObject* root, const std::string& path, const std::string& text) {
  if (SceneObject* o = root->Find(path))
    if (UIText* t = o->GetComponent<UIText>()) t->text = text;
}

}  // namespace

const BoostProduct* BoostShop::Product(BoostType type) const {
  // A negative value turns into a huge size_t and fails the bounds test too.
  auto i = static_cast<size_t>(type);
  return i < boostProducts.size() ? &boostProducts[i] : nullptr;
}

void BoostShop::OnEnable() {
  for (BoostProduct& p : boostProducts)
    if (SceneObject* o = p.boostIconObject.get()) o->SetActive(false);
}

void BoostShop::SetBoost(const BoostProduct& product, std::function<void()> onBought) {
  boostType = product.boostType;
  // Comes before the icon is shown, because OnEnable hides the icons of all listed products.
  gameObject()->SetActive(true);
  if (SceneObject* o = product.boostIconObject.get()) o->SetActive(true);
  if (UIText* t = description.get()) t->text = ProductDescription(product);
  if (UIText* t = boostName.get()) t->text = ProductName(product);
  SetText(gameObject(), "Image/BuyBoost/Count", "x" + std::to_string(product.count));
  SetText(gameObject(), "Image/BuyBoost/Price", std::to_string(product.GemPrices));
  callback = std::move(onBought);
}

void BoostShop::BuyBoost(SceneObject* button) {
  if (!button) return;
  Buy(NumberIn(button->Find("Count")), NumberIn(button->Find("Price")));
}

void BoostShop::Buy(int32_t count, int32_t price) {
  if (boostType == BoostType::None || count <= 0) return;
  // Leaves the popup and its callback untouched, so the purchase can be tried again once there are
  // gems.
  if (InitScript::Gems < price) {
    if (OpenGemsShop) OpenGemsShop();
    return;
  }
  // Stored first: the callback shows the new stock and may activate the boost at once.
  InitScript::SpendGems(price);
  InitScript::BuyBoost(boostType, price, count);
  // Moved out and cleared before it runs: the callback may call SetBoost again, and the callback
  // stored by that call must survive.
  std::function<void()> done = std::move(callback);
  callback = nullptr;
  Close();
  if (done) done();
}

void BoostShop::Close() {
  gameObject()->SetActive(false);
}

}  // namespace cascade
