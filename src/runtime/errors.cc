/*
 * Builds the failure exceptions, logging at level ERROR first where asked; fail throws ExitRequest
 * with status 1.
 */
#include "runtime/errors.h"

#include "util/logger.h"

namespace plyx::runtime {

void fail(const std::string& message, Logged logged) {
  if (logged == Logged::yes) log::error(message);
  throw ExitRequest(1, "Error: " + message + "\n");
}

void fail(const std::string& message, const std::string& logText) {
  log::error(logText);
  // Logged::no stops the message itself from being logged after logText.
  fail(message, Logged::no);
}

void returnFailure(const std::string& logText, const std::string& message) {
  log::error(logText);
  throw CommandError(message);
}

}  // namespace plyx::runtime
