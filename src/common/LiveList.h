#pragma once
// The live instances of a class, in the order they were made.
#include <algorithm>
#include <vector>

namespace cascade {

/// A member that keeps its owner on a list of its class for as long as it lives. A query over a
/// few components of one class walks this list instead of every component of the world; the
/// list holds the instances of every world on this thread, so a query still picks its world's.
/// Components are attached as they are made, so the list is in the world's order too.
template <class T>
class LiveList {
 public:
  explicit LiveList(T* owner) : owner_(owner) { Items().push_back(owner); }
  ~LiveList() {
    std::vector<T*>& items = Items();
    auto it = std::find(items.rbegin(), items.rend(), owner_);
    if (it != items.rend()) items.erase(std::next(it).base());
  }
  LiveList(const LiveList&) = delete;
  LiveList& operator=(const LiveList&) = delete;

  static const std::vector<T*>& All() { return Items(); }

 private:
  static std::vector<T*>& Items() {
    thread_local std::vector<T*> items;
    return items;
  }
  T* owner_;
};

}  // namespace cascade
