#include "cli/run_command.h"

#include <ostream>

#include "cli/command.h"
#include "cli/executor.h"
#include "cli/exit_error.h"
#include "cli/help.h"
#include "config/user_config.h"
#include "runtime/context.h"
#include "util/logger.h"

namespace plyx::cli {

int runCommand(const Command& root, const std::vector<std::string>& args,
               runtime::Context& context) {
  std::ostream& out = context.out;
  std::ostream& err = context.err;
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
    // Opening the key material is the part of start-up that waits for the first secret; its
    // failure ends the run as start-up failures do.
    out.flush();
    log::error(e.what());
    err << "Error: " << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    out.flush();
    err << usageText(root);
    log::error("unexpected failure:", e.what());
    err << "Error: unexpected failure: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace plyx::cli
