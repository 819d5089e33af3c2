#pragma once
// Static multicast events: subscribe and unsubscribe are safe while the event fires.
#include <functional>
#include <memory>
#include <vector>

namespace cascade {

/// A multicast list of handlers. Handlers added while firing are called from the next firing on;
/// handlers removed while firing are not called any more. Firing with no handler does nothing.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = unsigned long;

  /// Adds a handler; `owner` lets a subscriber remove all its handlers at once.
  Token Subscribe(Handler h, const void* owner = nullptr) {
    auto e = std::make_shared<Entry>(Entry{++next_, owner, std::move(h), true});
    entries_.push_back(e);
    return e->token;
  }
  void Unsubscribe(Token t) {
    Remove([t](const Entry& e) { return e.token == t; });
  }
  void UnsubscribeOwner(const void* owner) {
    Remove([owner](const Entry& e) { return e.owner == owner; });
  }
  void Clear() {
    Remove([](const Entry&) { return true; });
  }
  size_t Count() const { return entries_.size(); }

  void Invoke(Args... args) const {
    auto snapshot = entries_;  // entries stay alive while we call them
    for (const auto& e : snapshot)
      if (e->live) e->handler(args...);
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  struct Entry {
    Token token;
    const void* owner;
    Handler handler;
    bool live;
  };
  template <class Pred>
  void Remove(Pred pred) {
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (pred(**it)) {
        (*it)->live = false;
        it = entries_.erase(it);
      } else {
        ++it;
      }
    }
  }
  std::vector<std::shared_ptr<Entry>> entries_;
  Token next_ = 0;
};

}  // namespace cascade
