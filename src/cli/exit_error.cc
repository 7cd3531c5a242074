/*
 * Turns a usage error into an exit request with status 1, logging the message first if asked.
 */
#include "cli/exit_error.h"

#include "cli/help.h"
#include "util/logger.h"

namespace plyx::cli {

void failWithUsage(const Command& cmd, const std::string& message, Logged logged) {
  if (logged == Logged::yes) log::error(message);
  throw ExitRequest(1, "Error: " + message + "\n" + usageText(cmd));
}

}  // namespace plyx::cli
