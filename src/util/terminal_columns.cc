/*
 * Asks the terminal driver for its window size; a failed request gives 0.
 */
#include "util/terminal_columns.h"

#include <sys/ioctl.h>

namespace plyx::util {

int terminalColumns(int fd) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

}  // namespace plyx::util
