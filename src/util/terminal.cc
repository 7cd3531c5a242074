/*
 * Both answers rest on isatty, and NO_COLOR set to the empty text counts as unset.
 */
#include "util/terminal.h"

#include <unistd.h>

#include <cstdlib>

namespace plyx::util {

bool isTerminal(int fd) {
  return ::isatty(fd) == 1;
}

bool escapeSequencesAllowed(int fd) {
  const char* noColor = std::getenv("NO_COLOR");
  return isTerminal(fd) && (noColor == nullptr || *noColor == '\0');
}

}  // namespace plyx::util
