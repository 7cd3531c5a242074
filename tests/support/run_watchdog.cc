/*
 * A thread started by the constructor waits on the condition variable for the destructor to set
 * done_; after `limit` it calls stop_, and after a further `grace` it aborts the program.
 */
#include "support/run_watchdog.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace plyx::test {

RunWatchdog::RunWatchdog(std::string name, std::chrono::milliseconds limit,
                         std::function<void()> stop, std::chrono::milliseconds grace)
    : name_(std::move(name)), stop_(std::move(stop)) {
  thread_ = std::thread([this, limit, grace] { watch(limit, grace); });
}

RunWatchdog::~RunWatchdog() {
  {
    std::lock_guard lock(mutex_);
    done_ = true;
  }
  ended_.notify_all();
  thread_.join();
}

void RunWatchdog::watch(std::chrono::milliseconds limit, std::chrono::milliseconds grace) {
  std::unique_lock lock(mutex_);
  if (ended_.wait_for(lock, limit, [this] { return done_; })) return;
  fired_ = true;
  std::fprintf(stderr, "%s has not ended after %lld ms; stopping it\n", name_.c_str(),
               static_cast<long long>(limit.count()));
  // The lock is released around stop_ so the destructor can set done_ meanwhile instead of
  // blocking.
  lock.unlock();
  stop_();
  lock.lock();
  if (ended_.wait_for(lock, grace, [this] { return done_; })) return;
  std::fprintf(stderr, "%s did not stop either; ending the test program\n", name_.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace plyx::test
