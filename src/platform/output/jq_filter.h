#pragma once

#include <stdexcept>
#include <string>

namespace plyx::platform {

/// A jq expression that does not compile, or that failed on the input; the message is
/// jq's own.
class JqError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Compiles `expression` without running it, so a command can refuse a bad expression
/// before it sends any request. Throws JqError with jq's compile messages.
void checkJqExpression(const std::string& expression);

/// Runs `expression` over the JSON text `json` and returns its results as jq prints them
/// with raw output: one result after the other, each followed by a line break, strings
/// without quotes, everything else as indented JSON. Throws JqError on a compile or run
/// failure; results printed before a run failure are lost with it.
std::string applyJq(const std::string& expression, const std::string& json);

}  // namespace plyx::platform
