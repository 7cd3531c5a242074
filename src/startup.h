#pragma once

namespace plyx {

/// Prepares what every command relies on, in order: settings, the application log, caches.
/// Throws when the process cannot go on; the entry ends it with status 2.
void startUp();

}  // namespace plyx
