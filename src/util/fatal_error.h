#pragma once

#include <stdexcept>

namespace plyx::util {

/// An unrecoverable failure (no home folder, a settings folder that cannot be created).
/// Thrown rather than ending the process here, so that files and locks are released on the
/// way up; the entry turns it into an exit.
class FatalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace plyx::util
