#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace plyx::runtime {
struct Context;
}

namespace plyx::cli {

class Command;

/// What a handler receives: the selected command, its positional arguments, the parsed flag
/// values (defaults filled in for flags not given) and the context of the run.
class Invocation {
 public:
  Invocation(const Command& command, std::vector<std::string> args,
             std::map<std::string, std::string> values, std::vector<std::string> changed,
             runtime::Context& context);

  const Command& command() const { return command_; }
  const std::vector<std::string>& args() const { return args_; }
  runtime::Context& context() const { return context_; }
  /// The same invocation in another context (other streams, an answer recorder).
  Invocation withContext(runtime::Context& context) const {
    return Invocation(command_, args_, values_, changed_, context);
  }
  std::ostream& out() const;
  std::ostream& err() const;

  // Handlers read typed options (cli/options.h); these lookups serve the binding.

  /// Value of a string flag (its default when not given).
  const std::string& str(const std::string& flag) const;
  bool boolean(const std::string& flag) const;
  std::int64_t integer(const std::string& flag) const;
  /// True when the flag was given on the command line (hasSetFlag).
  bool changed(const std::string& flag) const;

 private:
  const Command& command_;
  std::vector<std::string> args_;
  std::map<std::string, std::string> values_;
  std::vector<std::string> changed_;
  runtime::Context& context_;
};

}  // namespace plyx::cli
