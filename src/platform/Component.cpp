/*
 * Keeps a component's own state and passes each change on to whoever acts on it: the owner for
 * enabling, the world for idling, the world's scheduler for routines. Named messages stay local,
 * looked up in the component's map. Calls that reach past the component check for an owner or
 * world first, except name(), which needs an owner.
 */
#include "platform/Component.h"

#include "platform/SceneObject.h"
#include "platform/World.h"

namespace cascade {

namespace detail {
// Counts up from 0, so an index can address the CastTable vectors directly and -1 stays free for
// "none".
int NewClassIndex() {
  static int next = 0;
  return next++;
}
}  // namespace detail

Component::~Component() {
  // The derived part is already destroyed here, so a virtual call on this pointer would reach only
  // Component's own hooks.
  if (owner_ && owner_->world()) owner_->world()->Unregister(this);
}

const std::string& Component::name() const {
  return owner_->name;
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (owner_) owner_->RefreshComponent(this);
}

void Component::SetIdle(bool idle) {
  if (idle_ == idle) return;
  idle_ = idle;
  if (owner_ && owner_->world()) owner_->world()->NoteReady(this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && owner_ && owner_->activeInHierarchy() && !IsDestroying();
}

void Component::Read(RecordReader&, TemplateContext&) {}

Coroutine Component::StartCoroutine(Routine r) {
  if (!owner_ || !owner_->activeInHierarchy() || !owner_->world()) return {};
  return owner_->world()->scheduler().Start(this, std::move(r));
}

void Component::StopCoroutine(const Coroutine& c) {
  if (owner_ && owner_->world()) owner_->world()->scheduler().Stop(c);
}

void Component::StopAllCoroutines() {
  // Most components own no routine: answered here, without reaching for the scheduler.
  if (routines_ == 0) return;
  if (owner_ && owner_->world()) owner_->world()->scheduler().StopAll(this);
}

bool Component::ReceiveMessage(const std::string& method, const std::string& arg) {
  auto it = messages_.find(method);
  if (it == messages_.end()) return false;
  it->second(arg);
  return true;
}

}  // namespace cascade
