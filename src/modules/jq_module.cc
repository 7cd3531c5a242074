#include "modules/jq_module.h"

#include <stdexcept>
#include <string>
#include <vector>

extern "C" {
#include <jq.h>
#include <jv.h>
}

namespace {

// jq's default layout: two blanks per level.
constexpr int kDumpFlags = JV_PRINT_INDENT_FLAGS(2);

/// A compile or run failure, with the message the program prints.
class JqFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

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
  explicit JqProgram(const char* expression) : state_(jq_init()) {
    if (state_ == nullptr) throw JqFailure("jq could not be started");
    jq_set_error_cb(state_, collect, &messages_);
    // Without a library path libjq 1.6 aborts the process on "import" and "include"; an
    // empty one makes them fail as unknown modules, and loads nothing by default.
    jq_set_attr(state_, jv_string("JQ_LIBRARY_PATH"), jv_array());
    if (!jq_compile(state_, expression)) {
      std::string text;
      for (const auto& message : messages_) text += (text.empty() ? "" : "\n") + message;
      // No destructor runs for a constructor that throws.
      jq_teardown(&state_);
      throw JqFailure("invalid jq expression: " +
                      (text.empty() ? std::string("compile error") : text));
    }
  }
  ~JqProgram() { jq_teardown(&state_); }
  JqProgram(const JqProgram&) = delete;
  JqProgram& operator=(const JqProgram&) = delete;

  // The results go out as they come; a run failure after some of them leaves the caller
  // to drop what it was given.
  void run(jv input, PlyxText out) {
    jq_start(state_, input, 0);
    for (jv result = jq_next(state_);; result = jq_next(state_)) {
      if (!jv_is_valid(result)) {
        if (!jv_invalid_has_msg(jv_copy(result))) {
          jv_free(result);
          return;
        }
        throw JqFailure("jq: error: " + messageText(jv_invalid_get_msg(result)));
      }
      std::string text = jv_get_kind(result) == JV_KIND_STRING
                             ? takeString(result)
                             : takeString(jv_dump_string(result, kDumpFlags));
      text += '\n';
      plyx::modules::give(out, text);
    }
  }

 private:
  static void collect(void* data, jv message) {
    static_cast<std::vector<std::string>*>(data)->push_back(messageText(message));
  }

  jq_state* state_;
  std::vector<std::string> messages_;
};

int check(const char* expression, PlyxText error) {
  return plyx::modules::reporting(error, [&] { JqProgram program(expression); });
}

int apply(const char* expression, const char* json, std::size_t size, PlyxText out,
          PlyxText error) {
  return plyx::modules::reporting(error, [&] {
    JqProgram program(expression);
    jv input = jv_parse_sized(json, static_cast<int>(size));
    if (!jv_is_valid(input))
      throw JqFailure("jq: error: " + messageText(jv_invalid_get_msg(input)));
    program.run(input, out);
  });
}

constexpr PlyxJqFunctions kFunctions{check, apply};

}  // namespace

extern "C" __attribute__((visibility("default"))) const PlyxJqFunctions* plyx_jq_module(
    unsigned version) {
  return version == plyx::modules::kInterfaceVersion ? &kFunctions : nullptr;
}
