#include "runtime/context.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>

#include "config/user_config.h"
#include "net/http_client.h"
#include "util/control_characters.h"
#include "util/terminal.h"

namespace plyx::runtime {
namespace {

std::string currentFolder() {
  std::string folder(4096, '\0');
  while (getcwd(folder.data(), folder.size()) == nullptr) {
    if (errno != ERANGE) return "";
    folder.resize(folder.size() * 2);
  }
  folder.resize(std::strlen(folder.c_str()));
  return folder;
}

// A filtered view of a standard stream, with the stream's tie and flags (unitbuf for the
// error stream).
struct FilteredStream {
  explicit FilteredStream(std::ostream& stream) : filter(*stream.rdbuf()), shown(&filter) {
    shown.tie(stream.tie());
    shown.flags(stream.flags());
  }
  util::ControlCharacterFilter filter;
  std::ostream shown;
};

// The stream a command writes to: `stream` itself, or a filtered view of it when the file
// descriptor is a terminal, where server text with control characters could otherwise move
// the cursor, recolour or retitle the window, or hide what was printed.
std::ostream& shownStream(std::ostream& stream, int fd, std::optional<FilteredStream>& holder) {
  if (isatty(fd) != 1) return stream;
  return holder.emplace(stream).shown;
}

}  // namespace

Context Context::forProcess() {
  static std::optional<FilteredStream> filteredOut, filteredErr;
  static std::ostream& out = shownStream(std::cout, STDOUT_FILENO, filteredOut);
  static std::ostream& err = shownStream(std::cerr, STDERR_FILENO, filteredErr);
  return Context{.settings = config::UserConfigIns,
                 .http = net::newClient(),
                 .in = std::cin,
                 .out = out,
                 .err = err,
                 .workingFolder = currentFolder(),
                 .now = [] { return std::chrono::system_clock::now(); },
                 // Displays draw with cursor control only where escape sequences are welcome.
                 .terminal = util::escapeSequencesAllowed(STDOUT_FILENO) ? &std::cout : nullptr,
                 .errTerminal = util::escapeSequencesAllowed(STDERR_FILENO) ? &std::cerr : nullptr,
                 .outIsTerminal = filteredOut.has_value()};
}

}  // namespace plyx::runtime
