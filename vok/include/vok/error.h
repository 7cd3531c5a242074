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
  /// `message` as the documented text and `cause` as what went wrong underneath (which file,
  /// which setting), for callers that show both.
  Error(const std::string& message, std::string cause)
      : std::runtime_error(message), cause_(std::move(cause)) {}

  /// The underlying reason, empty when the message says it all.
  const std::string& cause() const { return cause_; }

 private:
  std::string cause_;
};

}  // namespace vok
