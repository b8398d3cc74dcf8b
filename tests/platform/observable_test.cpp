/*
 * Checks the lifetime of Observable subscriptions and of Listeners. A Subscription handle keeps
 * its listener called until it is reset or destroyed, and a move hands that on to the new handle.
 * Ending a subscription also works in the middle of a notification, and a handle may outlive its
 * observable. A copy of a Listeners list starts with none of the original's listeners.
 */
#include "platform/observable.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace zoren::platform {
namespace {

class Counter : public Observable {
 public:
  void bump() { changed(); }
};

TEST(Observable, ASubscriptionLastsAsLongAsItsHandle) {
  Counter counter;
  int first = 0;
  int second = 0;
  std::optional<Subscription> shortLived = counter.subscribe([&] { ++first; });
  const Subscription longLived = counter.subscribe([&] { ++second; });
  counter.bump();
  shortLived.reset();  // the window that made it is gone
  counter.bump();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);

  Subscription moved = counter.subscribe([&] { ++first; });
  Subscription keeper = std::move(moved);
  counter.bump();
  EXPECT_EQ(first, 2);
}

TEST(Observable, AListenerMayEndSubscriptionsWhileItIsCalled) {
  Counter counter;
  int calls = 0;
  std::optional<Subscription> own;
  std::optional<Subscription> later;
  // The first bump calls this listener, which ends both subscriptions before later is reached, so
  // later is never called and the second bump calls no one.
  own = counter.subscribe([&] {
    ++calls;
    own.reset();
    later.reset();
  });
  later = counter.subscribe([&] { ++calls; });
  counter.bump();
  counter.bump();
  EXPECT_EQ(calls, 1);
}

TEST(Observable, AHandleOutlivingItsObservableIsHarmless) {
  auto counter = std::make_unique<Counter>();
  Subscription subscription = counter->subscribe([] {});
  counter.reset();
  subscription.reset();
  SUCCEED();
}

TEST(Listeners, EachListenerGetsTheArgumentsAndACopyStartsWithoutListeners) {
  Listeners<int> listeners;
  int sum = 0;
  const Subscription subscription = listeners.add([&](int value) { sum += value; });
  // The copy starts empty, so notify(7) reaches no listener and the sum stays 5.
  const Listeners<int> copy = listeners;
  listeners.notify(5);
  copy.notify(7);
  EXPECT_EQ(sum, 5);
}

}  // namespace
}  // namespace zoren::platform
