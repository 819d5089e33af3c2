#pragma once
// The boost purchase popup and its products.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/BoostType.h"
#include "platform/Component.h"
#include "platform/Object.h"

namespace cascade {

class SceneObject;
class UIText;
class UIImage;

/// One kind on sale: what a purchase gives and costs.
struct BoostProduct {
  BoostType boostType = BoostType::None;
  std::string icon;  ///< sprite name
  std::string description;
  int32_t descriptionLocalizationRefrence = 0;
  std::string name;
  int32_t nameLocalizationReference = 0;
  int32_t count = 3;       ///< units sold per purchase
  int32_t GemPrices = 25;  ///< price in gems
  Ref<SceneObject> boostIconObject;
};

/// The purchase popup. Its object is shown for one product at a time; a purchase takes the
/// gems, adds the units and then runs the callback of whoever opened it.
class BoostShop : public Component {
 public:
  std::vector<int32_t> prices;
  Ref<UIImage> icon;
  Ref<UIText> description, boostName;
  std::function<void()> callback;
  BoostType boostType = BoostType::None;
  /// Indexed by `BoostType`.
  std::vector<BoostProduct> boostProducts;

  /// The product of `type`, or null when the list has none.
  const BoostProduct* Product(BoostType type) const;
  void SetBoost(const BoostProduct& product, std::function<void()> onBought);
  /// The popup's buy button: count and price are read from its "Count" ("x3") and "Price"
  /// children, so the button sells what it shows.
  void BuyBoost(SceneObject* button);
  /// The purchase itself. Without enough gems the gem shop opens instead.
  void Buy(int32_t count, int32_t price);
  void Close();
  void OnEnable() override;

  /// Opens the gem shop when the player cannot pay; the menus replace it.
  static inline std::function<void()> OpenGemsShop;
};

}  // namespace cascade
