/*
 * Wraps the jq module: one call only compiles an expression, the other runs it over JSON text, and
 * both collect jq's messages and throw them as JqError when the module reports failure.
 */
#include "platform/output/jq_filter.h"

#include "modules/jq_module.h"

namespace plyx::platform {

void checkJqExpression(const std::string& expression) {
  std::string error;
  // A non-zero result is a failure, and the collected text becomes the message.
  if (modules::jq().check(expression.c_str(), modules::appendTo(error)) != 0) throw JqError(error);
}

std::string applyJq(const std::string& expression, const std::string& json) {
  std::string out;
  std::string error;
  if (modules::jq().apply(expression.c_str(), json.data(), json.size(), modules::appendTo(out),
                          modules::appendTo(error)) != 0) {
    throw JqError(error);
  }
  return out;
}

}  // namespace plyx::platform
