#pragma once

#include <functional>
#include <iosfwd>
#include <string>

namespace plyx::runtime {
struct Context;
}

namespace plyx::commands {

/// The answer to a confirmation prompt: one whitespace-separated word alone on its line (the
/// end of the input also ends the line). Throws cli::CommandError when the input has ended,
/// the line is empty or it holds more than one word.
std::string readConfirmationWord(std::istream& in);

/// The console check before a project is deleted: prompts on `out` for the project name and
/// throws cli::CommandError (logged) unless the answer read from `in` is exactly `projectName`.
void confirmProjectNameOnConsole(const std::string& projectName, std::ostream& out,
                                 std::istream& in);

/// The check `delete project` runs before it changes anything. Replaceable, so that a front
/// end without a console can confirm in its own way; the console check by default.
extern std::function<void(const std::string& projectName, std::ostream& out, std::istream& in)>
    doubleCheckProjectName;

/// The confirmation before `projectName` is deleted. A dry run changes nothing, so it asks
/// nothing: it only says on standard error which confirmation a real run would ask. Any other
/// run prompts on `prompt` through doubleCheckProjectName.
void confirmProjectDeletion(const runtime::Context& ctx, const std::string& projectName,
                            std::ostream& prompt);

}  // namespace plyx::commands
