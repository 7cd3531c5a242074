#pragma once

#include <cstddef>
#include <functional>

namespace plyx::util {

/// Runs `work` on a thread of its own whose stack holds `bytes`, and waits for it; what
/// `work` throws is thrown here. For work whose recursion follows the nesting of outside
/// input up to a fixed limit: it must not depend on the stack limit of the process (or on the
/// larger frames of a sanitizer build). Only the pages the work touches are used. When no
/// such thread can be made, `work` runs on the caller's stack.
void runOnLargeStack(std::size_t bytes, const std::function<void()>& work);

}  // namespace plyx::util
