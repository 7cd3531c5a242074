#pragma once

#include <stdexcept>
#include <string>

namespace vok {

/// The one failure type of the library. Every operation that cannot complete throws it; its
/// message is the text the caller shows the user. Messages never carry key material or
/// secrets: at most a file path, a work key id or a setting name.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace vok
