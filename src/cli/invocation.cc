/*
 * Holds what a handler receives: the selected command, its positional arguments, the flag values
 * as text with defaults filled in, and the names given on the command line. Typed lookups convert
 * that text on each call, and the streams come from the run's context.
 */
#include "cli/invocation.h"

#include <algorithm>
#include <stdexcept>

#include "runtime/context.h"

namespace plyx::cli {

Invocation::Invocation(const Command& command, std::vector<std::string> args,
                       std::map<std::string, std::string> values, std::vector<std::string> changed,
                       runtime::Context& context)
    : command_(command),
      args_(std::move(args)),
      values_(std::move(values)),
      changed_(std::move(changed)),
      context_(context) {}

std::ostream& Invocation::out() const {
  return context_.out;
}

std::ostream& Invocation::err() const {
  return context_.err;
}

// A name missing from the values means the handler asked for a flag the command does not declare,
// so this is a logic error rather than a user error.
const std::string& Invocation::str(const std::string& flag) const {
  const auto it = values_.find(flag);
  if (it == values_.end()) throw std::logic_error("command has no flag \"" + flag + "\"");
  return it->second;
}

// Any text other than exactly "true" reads as false.
bool Invocation::boolean(const std::string& flag) const {
  return str(flag) == "true";
}

std::int64_t Invocation::integer(const std::string& flag) const {
  // std::stoll throws std::invalid_argument or std::out_of_range when the stored text does not
  // parse.
  return std::stoll(str(flag));
}

bool Invocation::changed(const std::string& flag) const {
  // A linear search over the names in the order they were given.
  return std::find(changed_.begin(), changed_.end(), flag) != changed_.end();
}

}  // namespace plyx::cli
