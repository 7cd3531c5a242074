#pragma once

#include <string>

#include "cli/man_page.h"

namespace plyx::commands {

/// What plyx's manual says beyond the command declarations: the version, the sections of
/// plyx(1) (the help topics environment and exit-codes, the files) and the examples.
cli::Manual plyxManual();

/// Writes plyx.1 and one page per command into `folder` (created when missing), from a tree
/// built without the user's settings, so that no page shows one user's current project.
void writeManualPages(const std::string& folder);

}  // namespace plyx::commands
