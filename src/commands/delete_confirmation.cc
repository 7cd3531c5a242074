/*
 * Guards project deletion with a typed confirmation. confirmProjectDeletion skips it on a dry run
 * and otherwise calls the replaceable doubleCheckProjectName, which defaults to
 * confirmProjectNameOnConsole. That check prompts, reads one word through readConfirmationWord and
 * compares it with the name. Each refusal is logged and thrown as cli::CommandError through
 * refuse.
 */
#include "commands/delete_confirmation.h"

#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

#include "cli/exit_error.h"
#include "runtime/answer_recorder.h"
#include "runtime/context.h"
#include "util/logger.h"

namespace plyx::commands {
namespace {

constexpr const char* kDryRunProjectNameNote =
    "dry run: a real run would ask to type the project name to confirm the deletion\n";

constexpr const char* kReadFailure = "failed to read the project name to confirm the deletion, ";

[[noreturn]] void refuse(const std::string& message) {
  log::error(message);
  throw cli::CommandError(message);
}

}  // namespace

std::string readConfirmationWord(std::istream& in) {
  std::string line;
  // A last line that lacks its newline still counts; only input that ends before any character is
  // read is refused.
  if (!std::getline(in, line) && line.empty()) {
    refuse(std::string(kReadFailure) + "the input ended before a line was entered");
  }
  std::istringstream words(line);
  std::vector<std::string> found;
  // Splitting on whitespace lets surrounding spaces pass: "  demo " reads as demo, while "my demo"
  // is two words and is refused.
  for (std::string word; words >> word;) found.push_back(word);
  if (found.empty()) refuse(std::string(kReadFailure) + "the line is empty");
  if (found.size() > 1) refuse(std::string(kReadFailure) + "the line holds more than one word");
  return found.front();
}

void confirmProjectNameOnConsole(const std::string& projectName, std::ostream& out,
                                 std::istream& in) {
  out << "Are you sure to delete the project, please input the project name to be deleted "
         "again to confirm: \n"
      << std::flush;
  const std::string typed = readConfirmationWord(in);
  // The comparison is exact and case-sensitive: Demo does not confirm demo.
  if (typed != projectName) {
    refuse("the delete operation is rejected because of the input project name " + typed +
           " does not match the project name " + projectName + " in the command");
  }
}

std::function<void(const std::string&, std::ostream&, std::istream&)> doubleCheckProjectName =
    confirmProjectNameOnConsole;

void confirmProjectDeletion(const runtime::Context& ctx, const std::string& projectName,
                            std::ostream& prompt) {
  if (runtime::isDryRun(ctx)) {
    ctx.err << kDryRunProjectNameNote;
    return;
  }
  doubleCheckProjectName(projectName, prompt, ctx.in);
}

}  // namespace plyx::commands
