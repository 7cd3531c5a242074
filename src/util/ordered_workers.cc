/*
 * Hands indices 0 to count-1 out one at a time from a counter under one mutex, either to the
 * calling thread alone or to a pool of min(workers, count) threads that are all joined before
 * returning. The same mutex guards the success count and the lowest failed index with its
 * exception, which is rethrown only after every thread has stopped.
 */
#include "util/ordered_workers.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace plyx::util {

void runInOrder(std::size_t count, std::size_t workers,
                const std::function<void(std::size_t)>& work,
                const std::function<void(std::size_t)>& finished) {
  std::mutex mutex;
  std::size_t next = 0;
  std::size_t done = 0;
  std::size_t failedAt = count;
  std::exception_ptr failure;

  auto worker = [&] {
    for (;;) {
      std::size_t index;
      {
        std::lock_guard lock(mutex);
        // Once an index has failed, nothing beyond it starts; indices already handed out run on.
        if (next >= count || next > failedAt) return;
        index = next++;
      }
      try {
        work(index);
        std::lock_guard lock(mutex);
        ++done;
        if (finished) finished(done);
      } catch (...) {
        std::lock_guard lock(mutex);
        if (index < failedAt) {
          failedAt = index;
          failure = std::current_exception();
        }
      }
    }
  };

  const std::size_t threads = std::min(workers, count);
  if (threads <= 1) {
    worker();
  } else {
    std::vector<std::thread> pool;
    pool.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) pool.emplace_back(worker);
    for (auto& thread : pool) thread.join();
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace plyx::util
