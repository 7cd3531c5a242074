/*
 * Splits a task argument at its single ';' into a name and a run index, which is 0 when there is
 * no ';'.
 */
#include "platform/task/task_selector.h"

#include <algorithm>
#include <charconv>

namespace plyx::platform {
namespace {

std::int64_t readIndex(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  std::int64_t value = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, value);
  const std::string quoted = "the index \"" + std::string(text) + "\" is ";
  // Refuses an empty index, a doubled sign such as "+-3" (from_chars would accept the "-" left
  // after the "+" is dropped), and trailing text such as "3x"; "+7" passes as 7.
  if (digits.empty() || (!text.empty() && text.front() == '+' && digits.front() == '-') ||
      error == std::errc::invalid_argument || stop != end) {
    throw TaskSelectorError("getTaskNameAndIndex Atoi err:" + quoted + "not a decimal integer ");
  }
  if (error == std::errc::result_out_of_range) {
    throw TaskSelectorError("getTaskNameAndIndex Atoi err:" + quoted + "out of range ");
  }
  return value;
}

}  // namespace

TaskSelector parseTaskSelector(std::string_view text) {
  const auto separators = std::count(text.begin(), text.end(), ';');
  if (separators == 0) return {std::string(text), 0};
  // E.g. "a;1;2" has two separators and is refused here; "a;" reaches readIndex with no digits and
  // is refused there.
  if (separators > 1) {
    throw TaskSelectorError(
        "the --task format error, the standard format is <task-name;task-index> or <task-index>");
  }
  const std::size_t at = text.find(';');
  return {std::string(text.substr(0, at)), readIndex(text.substr(at + 1))};
}

}  // namespace plyx::platform
