#pragma once

namespace plyx::util {

/// Whether the file descriptor is a terminal (progress displays write only to one).
bool isTerminal(int fd);

/// Whether output to `fd` may carry escape sequences (colour, cursor movement): only to a
/// terminal, and never while NO_COLOR is set to anything but the empty text.
bool escapeSequencesAllowed(int fd);

}  // namespace plyx::util
