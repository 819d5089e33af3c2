/*
 * Creates target logic by kind name and links it to play in two ways. Each Target subscribes to
 * the marker destruction event for as long as it lives, and the static checks pass items or
 * squares to the counters of the current level. Those checks use no Target instance, and without a
 * current level they do nothing.
 */
#include "targets/Target.h"

#include <map>

#include "core/LevelManager.h"
#include "level/LevelData.h"
#include "targets/TargetComponent.h"
#include "targets/TargetCounter.h"
#include "targets/TargetKinds.h"

namespace cascade {

namespace {
std::map<std::string, Target::Factory>& Registry() {
  // Built on first use, so Register can be called even during static initialization.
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
/// The counters of the level being played, held while they are told.
std::vector<std::shared_ptr<TargetCounter>> Counters() {
  const LevelData* level = LevelManager::CurrentLevel();
  return level ? level->TargetCounters : std::vector<std::shared_ptr<TargetCounter>>{};
}
}  // namespace

Target::Target() {
  // The handler captures `this`, which also serves as the owner key; the destructor must
  // unsubscribe or the event would call into a dead object.
  TargetComponent::OnDestroyEvent.Subscribe([this](SceneObject* obj) { DestroyEvent(obj); }, this);
}

Target::Target(const Target& o)
    : amount(o.amount),
      destAmount(o.destAmount),
      subTargetContainers(o.subTargetContainers),
      description(o.description) {
  // A subscription belongs to one object, so a copy needs its own. Assignment needs none, since
  // both sides already subscribed when constructed.
  TargetComponent::OnDestroyEvent.Subscribe([this](SceneObject* obj) { DestroyEvent(obj); }, this);
}

Target::~Target() {
  TargetComponent::OnDestroyEvent.UnsubscribeOwner(this);
}

void Target::CheckItems(const std::vector<Item*>& items) {
  for (const auto& counter : Counters()) counter->CheckTarget(items);
}

void Target::CheckSquare(const std::vector<Square*>& squares) {
  for (const auto& counter : Counters()) counter->CheckTarget(squares, true);
}

void Target::CheckSquares(const std::vector<Square*>& squares) {
  for (const auto& counter : Counters()) counter->CheckTarget(squares, true);
}

std::unique_ptr<Target> Target::Create(const std::string& name) {
  auto it = Registry().find(name);
  // A name registered with an empty factory yields null here, although IsKnownKind still reports
  // it as known.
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
