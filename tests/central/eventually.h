// Waiting in the central tests for what a sender's thread does in real time.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace zoren::central::testing {

// Waits (up to 30 s) until `condition` holds; false when it never did.
inline bool eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace zoren::central::testing
