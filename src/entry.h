#pragma once

namespace plyx {

/// The process entry: start-up, the invocation log lines, the command tree, and the one
/// place where errors become output and an exit status (0 success, 1 command failure,
/// 2 start-up failure).
int runEntry(int argc, char** argv);

}  // namespace plyx
