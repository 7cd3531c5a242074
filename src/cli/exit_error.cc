#include "cli/exit_error.h"

#include "cli/help.h"

namespace plyx::cli {

void exitWithErrorAndUsage(const Command& cmd, const std::string& message) {
  throw ExitRequest(1, "Error: " + message + "\n" + usageText(cmd));
}

}  // namespace plyx::cli
