// A logic class whose shown state changes tells its window through this: the window subscribes
// and renders the state again. Logic never calls a window directly.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace zoren::platform {

class Observable {
 public:
  using Observer = std::function<void()>;

  // The observer is called after every change until the observable is destroyed.
  void subscribe(Observer observer) { observers_.push_back(std::move(observer)); }

 protected:
  void changed() const {
    for (const Observer& observer : observers_) observer();
  }

 private:
  std::vector<Observer> observers_;
};

}  // namespace zoren::platform
