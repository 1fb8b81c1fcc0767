// Included before every source of GoogleTest and of the test programs in the Windows builds
// (see the top CMakeLists.txt). Their compilers use Windows' own threads, whose C++ library has no
// std::mutex or std::condition_variable, the two that GoogleTest's Notification is built on.
// This Notification, in GoogleTest's own place for one, does without them: a flag, polled.
#pragma once
#include <atomic>
#include <chrono>
#include <thread>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing {
namespace internal {

class Notification {
public:
  Notification() = default;
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;

  void Notify() { notified_ = true; }
  void WaitForNotification() {
    while (!notified_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

private:
  std::atomic<bool> notified_{false};
};

}  // namespace internal
}  // namespace testing
