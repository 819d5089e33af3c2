#pragma once
// The two pieces of the life shop popup: the refill price and the second timer text.
#include <cstdint>
#include <string>

#include "platform/Component.h"

namespace cascade {

/// The life shop popup: shows the refill price; the gem refill spends it.
class LifeShop : public Component {
 public:
  int32_t CostIfRefill = 12;

  void Read(RecordReader& r, TemplateContext& ctx) override;
  void OnEnable() override;
  /// Refills every life for `CostIfRefill` gems; false (nothing spent) when the gems fall short
  /// or the lives are full.
  bool BuyLifeWithGems();
};

/// "+1 life after 12:34", copied every frame from the life timer's text.
class LifeTimerDouble : public Component {
 public:
  /// The life timer's text object, by path in the scene.
  std::string source;

  void Read(RecordReader& r, TemplateContext& ctx) override;
  void Update() override;
};

}  // namespace cascade
