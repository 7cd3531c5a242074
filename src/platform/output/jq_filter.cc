#include "platform/output/jq_filter.h"

#include <memory>
#include <vector>

extern "C" {
#include <jq.h>
#include <jv.h>
}

namespace plyx::platform {
namespace {

// jq's default layout: two blanks per level.
constexpr int kDumpFlags = JV_PRINT_INDENT_FLAGS(2);

std::string takeString(jv text) {
  std::string out = jv_string_value(text);
  jv_free(text);
  return out;
}

// Messages are jv strings for compile errors, and may be any value for errors raised by
// `error(...)` in the expression.
std::string messageText(jv message) {
  if (jv_get_kind(message) == JV_KIND_STRING) return takeString(message);
  return takeString(jv_dump_string(message, 0));
}

/// One jq state with its compile messages collected instead of printed to stderr.
class JqProgram {
 public:
  explicit JqProgram(const std::string& expression) : state_(jq_init()) {
    if (state_ == nullptr) throw JqError("jq could not be started");
    jq_set_error_cb(state_, collect, &messages_);
    // Without a library path libjq 1.6 aborts the process on "import" and "include"; an
    // empty one makes them fail as unknown modules, and loads nothing by default.
    jq_set_attr(state_, jv_string("JQ_LIBRARY_PATH"), jv_array());
    if (!jq_compile(state_, expression.c_str())) {
      std::string text;
      for (const auto& message : messages_) text += (text.empty() ? "" : "\n") + message;
      throw JqError("invalid jq expression: " + (text.empty() ? std::string("compile error") : text));
    }
  }
  ~JqProgram() { jq_teardown(&state_); }
  JqProgram(const JqProgram&) = delete;
  JqProgram& operator=(const JqProgram&) = delete;

  std::string run(jv input) {
    jq_start(state_, input, 0);
    std::string out;
    for (jv result = jq_next(state_); ; result = jq_next(state_)) {
      if (!jv_is_valid(result)) {
        if (!jv_invalid_has_msg(jv_copy(result))) {
          jv_free(result);
          return out;
        }
        throw JqError("jq: error: " + messageText(jv_invalid_get_msg(result)));
      }
      if (jv_get_kind(result) == JV_KIND_STRING) {
        out += takeString(result);
      } else {
        out += takeString(jv_dump_string(result, kDumpFlags));
      }
      out += '\n';
    }
  }

 private:
  static void collect(void* data, jv message) {
    static_cast<std::vector<std::string>*>(data)->push_back(messageText(message));
  }

  jq_state* state_;
  std::vector<std::string> messages_;
};

}  // namespace

void checkJqExpression(const std::string& expression) { JqProgram program(expression); }

std::string applyJq(const std::string& expression, const std::string& json) {
  JqProgram program(expression);
  jv input = jv_parse_sized(json.data(), static_cast<int>(json.size()));
  if (!jv_is_valid(input)) {
    throw JqError("jq: error: " + messageText(jv_invalid_get_msg(input)));
  }
  return program.run(input);
}

}  // namespace plyx::platform
