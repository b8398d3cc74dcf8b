// A logic class whose shown state changes tells its window through this: the window subscribes
// and renders the state again. Logic never calls a window directly.
//
// A subscription lasts as long as the handle it returns: the window keeps the handle as a member,
// so a window destroyed before its logic is never called. The handle outliving the observable is
// harmless.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zoren::platform {

namespace detail {
class ListenerRegistry {
 public:
  virtual void remove(std::uint64_t id) = 0;

 protected:
  ~ListenerRegistry() = default;
};
}  // namespace detail

// Ends its subscription when destroyed or reset. Move-only; empty when default-made.
class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<detail::ListenerRegistry> registry, std::uint64_t id)
      : registry_(std::move(registry)), id_(id) {}
  Subscription(Subscription&& other) noexcept : registry_(std::move(other.registry_)), id_(other.id_) {
    other.registry_.reset();
  }
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      reset();
      registry_ = std::move(other.registry_);
      id_ = other.id_;
      other.registry_.reset();
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { reset(); }

  void reset() {
    if (const auto registry = registry_.lock()) registry->remove(id_);
    registry_.reset();
  }

 private:
  std::weak_ptr<detail::ListenerRegistry> registry_;
  std::uint64_t id_ = 0;
};

// Listeners called with `Args` on every notification, each until its subscription ends. A listener
// may end subscriptions (its own too) while it is called. A copy starts without listeners.
template <typename... Args>
class Listeners {
 public:
  using Listener = std::function<void(Args...)>;

  Listeners() = default;
  Listeners(const Listeners&) {}
  Listeners& operator=(const Listeners&) { return *this; }
  ~Listeners() = default;

  Subscription add(Listener listener) {
    const std::uint64_t id = registry_->nextId++;
    registry_->entries.emplace_back(id, std::move(listener));
    return Subscription(registry_, id);
  }

  void notify(Args... args) const {
    const std::shared_ptr<Registry> registry = registry_;
    std::vector<std::uint64_t> ids;
    ids.reserve(registry->entries.size());
    for (const auto& entry : registry->entries) ids.push_back(entry.first);
    for (const std::uint64_t id : ids) {
      const auto found = std::find_if(registry->entries.begin(), registry->entries.end(),
                                      [id](const auto& entry) { return entry.first == id; });
      if (found == registry->entries.end()) continue;
      const Listener listener = found->second;  // the call may end this very subscription
      listener(args...);
    }
  }

 private:
  struct Registry final : detail::ListenerRegistry {
    void remove(std::uint64_t id) override {
      std::erase_if(entries, [id](const auto& entry) { return entry.first == id; });
    }
    std::vector<std::pair<std::uint64_t, Listener>> entries;
    std::uint64_t nextId = 0;
  };
  std::shared_ptr<Registry> registry_ = std::make_shared<Registry>();
};

class Observable {
 public:
  using Observer = std::function<void()>;

  // The observer is called after every change while the returned subscription lasts.
  Subscription subscribe(Observer observer) { return observers_.add(std::move(observer)); }

 protected:
  void changed() const { observers_.notify(); }

 private:
  Listeners<> observers_;
};

}  // namespace zoren::platform
