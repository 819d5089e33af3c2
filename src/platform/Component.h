#pragma once
// The base of every behaviour on a scene object.
#include <functional>
#include <map>
#include <string>

#include "platform/Object.h"
#include "platform/Routine.h"

namespace cascade {

class SceneObject;
class Transform;
class RecordReader;
class TemplateContext;

/// A component: hooks called by the frame loop, timed routines, and named messages.
///
/// Hooks: Awake (once, when its object is first active), OnEnable / OnDisable (each time it
/// becomes active and enabled, or stops being so), Start (once, before its first Update),
/// Update, FixedUpdate, LateUpdate, OnDestroy.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  SceneObject* gameObject() const { return owner_; }
  Transform& transform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  /// Reads the authored values of a template into this component (before Awake).
  virtual void Read(RecordReader& r, TemplateContext& ctx);

  /// Starts a routine owned by this component and runs it to its first wait. Refused (an empty
  /// handle) when the object is inactive, as the routine could never run.
  Coroutine StartCoroutine(Routine r);
  void StopCoroutine(const Coroutine& c);
  void StopAllCoroutines();

  template <class T>
  T* GetComponent() const;

  /// Named methods that animation events and SendMessage can call.
  using Message = std::function<void(const std::string& arg)>;
  void RegisterMessage(const std::string& method, Message m) { messages_[method] = std::move(m); }
  bool ReceiveMessage(const std::string& method, const std::string& arg);

 private:
  friend class SceneObject;
  friend class World;
  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;  // OnEnable called and OnDisable not yet
  bool started_ = false;
  std::map<std::string, Message> messages_;
};

}  // namespace cascade
