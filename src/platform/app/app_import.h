#pragma once

#include <string>

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

/// Copies an app of another project into the current one. `source` is
/// "<app id>:<project name>" or "<name>:<version>:<project name>"; the copy keeps the source
/// app's version and takes `rename`, or the source app's name when that is empty. Returns the
/// platform's answer (status 200, or 207 when the import was partly done) as it came, on
/// purpose (see renderAppImport). Throws CommandError (CallError for the calls) with the
/// message the command shows.
std::string importApp(const runtime::Context& ctx, const std::string& source,
                      const std::string& rename);

/// What `import app` prints of the answer: a heading, then the answer re-indented with two
/// blanks per level (nothing for an empty one). Throws CommandError for an answer that is not
/// one JSON value.
std::string renderAppImport(const std::string& answer);

}  // namespace plyx::platform
