#pragma once

#include <optional>

#include "config/user_config.h"

namespace plyx {

/// Prepares what every command relies on, in order: settings (those of `profile` over the
/// common ones, then the environment's), the application log, caches. Throws when the
/// process cannot go on; the entry ends it with status 2.
void startUp(const std::optional<config::ProfileChoice>& profile);

}  // namespace plyx
