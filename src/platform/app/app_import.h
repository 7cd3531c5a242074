#pragma once

#include <string>

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

/// Copies an app of another project into the current one. `source` is
/// "<app id>:<project name>" or "<name>:<version>:<project name>"; the copy keeps the source
/// app's version and takes `rename`, or the source app's name when that is empty. Returns the
/// platform's answer (status 200, or 207 when the import was partly done) as it came. Throws
/// CommandError (CallError for the calls) with the message the command shows.
std::string importApp(const runtime::Context& ctx, const std::string& source,
                      const std::string& rename);

}  // namespace plyx::platform
