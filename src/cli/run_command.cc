#include "cli/run_command.h"

#include <ostream>

#include "cli/command.h"
#include "cli/executor.h"
#include "cli/exit_error.h"
#include "cli/help.h"
#include "config/user_config.h"
#include "runtime/context.h"
#include "util/logger.h"
#include "util/module_loader.h"

namespace plyx::cli {

int runCommand(const Command& root, const std::vector<std::string>& args,
               runtime::Context& context) {
  std::ostream& out = context.out;
  std::ostream& err = context.err;
  const auto lateStartupFailure = [&](const char* message) {
    out.flush();
    log::error(message);
    err << "Error: " << message << "\n";
    return 2;
  };
  try {
    if (const auto error = execute(root, args, context)) {
      log::error(*error);
      return 1;
    }
    return 0;
  } catch (const ExitRequest& exit) {
    out << exit.outText();
    out.flush();
    err << exit.text();
    return exit.status();
  } catch (const config::KeyMaterialError& e) {
    // Key material that cannot be opened is a start-up failure wherever it is found.
    return lateStartupFailure(e.what());
  } catch (const util::MissingModule& e) {
    // So does loading a module, the part of start-up that waits for the first command
    // that needs it.
    return lateStartupFailure(e.what());
  } catch (const std::exception& e) {
    out.flush();
    err << usageText(root);
    log::error("unexpected failure:", e.what());
    err << "Error: unexpected failure: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace plyx::cli
