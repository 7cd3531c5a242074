#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/errors.h"

namespace plyx::platform {

// Error style: parseTaskSelector throws TaskSelectorError with the message the command shows.

/// A --task or task argument that names no task; left alone it ends the command.
class TaskSelectorError : public runtime::CommandError {
 public:
  using runtime::CommandError::CommandError;
};

/// A task of a job: its name and which of its runs (0 unless given).
struct TaskSelector {
  std::string name;
  std::int64_t index = 0;
};

/// Reads "<task-name>" or "<task-name>;<task-index>" (the index a decimal integer with an
/// optional sign). Throws TaskSelectorError.
TaskSelector parseTaskSelector(std::string_view text);

}  // namespace plyx::platform
