#pragma once

namespace plyx::util {

/// The columns of the terminal `fd` is; 0 when it is not a terminal or does not tell.
int terminalColumns(int fd);

}  // namespace plyx::util
