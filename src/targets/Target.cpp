#include "targets/Target.h"

#include <map>

#include "targets/TargetKinds.h"

namespace cascade {

namespace {
std::map<std::string, Target::Factory>& Registry() {
  static std::map<std::string, Target::Factory> registry = {
      {"CollectItems", [] { return std::make_unique<CollectItems>(); }},
      {"Ingredients", [] { return std::make_unique<Ingredients>(); }},
      {"JellyBlock", [] { return std::make_unique<JellyBlock>(); }},
      {"SolidBlock", [] { return std::make_unique<SolidBlock>(); }},
      {"Stars", [] { return std::make_unique<Stars>(); }},
      {"SugarSquare", [] { return std::make_unique<SugarSquare>(); }},
  };
  return registry;
}
}  // namespace

std::unique_ptr<Target> Target::Create(const std::string& name) {
  auto it = Registry().find(name);
  if (it == Registry().end() || !it->second) return nullptr;
  return it->second();
}

bool Target::IsKnownKind(const std::string& name) {
  return Registry().count(name) > 0;
}

void Target::Register(const std::string& name, Factory factory) {
  Registry()[name] = std::move(factory);
}

}  // namespace cascade
