#pragma once

#include <cstddef>
#include <functional>

namespace plyx::util {

/// Runs `work(0)` to `work(count - 1)` on at most `workers` threads, handing out the indices
/// in increasing order, and returns when all have finished. After `work(i)` has thrown, no
/// index beyond i is handed out, and the exception of the lowest failed index is rethrown
/// once the others have finished: the caller sees the failure a run in order would have
/// met first. `finished(n)` is called after each success with the number finished so far,
/// one call at a time.
void runInOrder(std::size_t count, std::size_t workers,
                const std::function<void(std::size_t)>& work,
                const std::function<void(std::size_t)>& finished = {});

}  // namespace plyx::util
