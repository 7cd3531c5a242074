#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace plyx::platform {

// Error style: parseTaskSelector throws TaskSelectorError with the message the command shows.

class TaskSelectorError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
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
