#pragma once

namespace plyx::cli {
class Invocation;
}

namespace plyx::commands {

/// What `plyx version` prints; the one place the released version is named.
inline constexpr const char* kVersionBanner = "plyx version v1.2.0";

/// Run step of `version`: prints the banner, and refuses any positional argument.
void Version(cli::Invocation& inv);

}  // namespace plyx::commands
