#include "runtime/errors.h"

#include "util/logger.h"

namespace plyx::runtime {

void exitWithError(const std::string& message) { throw ExitRequest(1, "Error: " + message + "\n"); }

void failCommand(const std::string& logText, const std::string& message) {
  log::error(logText);
  exitWithError(message);
}

void failLogged(const std::string& message) { failCommand(message, message); }

void returnFailure(const std::string& logText, const std::string& message) {
  log::error(logText);
  throw CommandError(message);
}

}  // namespace plyx::runtime
