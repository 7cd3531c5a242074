#pragma once

#include <map>
#include <string>
#include <vector>

#include "cli/man_page.h"

namespace plyx::commands {

/// The examples of the manual pages, by command path below the root ("get job"): the
/// commands people use most, one to three typical calls each.
std::map<std::string, std::vector<cli::ManualExample>> manualExamples();

}  // namespace plyx::commands
