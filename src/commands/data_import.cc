// import data: downloads from the network, or references to other projects' folders.
#include <ostream>

#include "cli/options.h"
#include "commands/command_specs.h"
#include "platform/data_import/data_import_calls.h"
#include "platform/data_import/data_import_sources.h"
#include "platform/data_import/quote_request.h"
#include "runtime/context.h"
#include "runtime/errors.h"

namespace plyx::commands {
namespace {

// Ten addresses and the destination.
constexpr std::size_t kMaxNetworkArguments = 11;
// References get a higher cap than downloads, and this one counts every argument, so the message
// reports the limit unchanged.
constexpr std::size_t kMaxQuoteArguments = 50;

// The --md5s text goes unchanged into the network request; the reference path ignores it.
struct ImportDataOptions {
  std::string md5s;
};

// Checks the argument count for each kind of import. Rejecting an empty list matters: importData
// reads args().front() without testing for it.
void checkImportData(cli::Invocation& inv, const ImportDataOptions&) {
  const auto& args = inv.args();
  if (args.empty()) {
    throw runtime::CommandError("the number of input parameters must be greater than 1. ");
  }
  // The first argument alone decides the kind. Twelve arguments starting with a network address
  // fail (limit 11), while twelve references pass (limit 50).
  if (platform::isNetworkAddress(args.front())) {
    if (args.size() > kMaxNetworkArguments) {
      // The destination is not counted in the message, so 11 allowed arguments are reported as
      // "exceeds 10".
      const std::string message = "the number of imported network data parameters exceeds " +
                                  std::to_string(kMaxNetworkArguments - 1) + ". ";
      runtime::returnFailure(message, message);
    }
  } else if (args.size() > kMaxQuoteArguments) {
    const std::string message = "the number of imported quote data parameters exceeds " +
                                std::to_string(kMaxQuoteArguments) + ". ";
    runtime::returnFailure(message, message);
  }
}

void importData(cli::Invocation& inv, const ImportDataOptions& options) {
  // Uses the same test as the check, so both agree on which kind of import this is.
  if (!platform::isNetworkAddress(inv.args().front())) {
    // The reference request is built with the context as well as the arguments, unlike the network
    // request.
    platform::quoteData(inv.context(), platform::quoteRequest(inv.context(), inv.args()));
    inv.out() << "reference data successfully!\n";
    return;
  }
  platform::importNetworkData(inv.context(),
                              platform::importNetworkRequest(inv.args(), options.md5s));
  inv.out() << "Data importing task submitted successfully! You can go to message center to view "
               "result detail\n";
}

}  // namespace

std::vector<cli::CommandSpec> dataImportCommands() {
  return {
      cli::withOptions<ImportDataOptions>(
          {.parent = "import",
           .use = "data <src-dir> <dest-dir> [flags]",
           .shortText = "quote data to the current project or import network data",
           .changes = cli::Changes::Platform,
           .args = cli::anyArgs(),
           .projectFlag = true,
           .needsCurrentProject = true},
          {cli::text(&ImportDataOptions::md5s, "md5s", 'm',
                     "MD5 list corresponding to the URL to be imported.")},
          importData, checkImportData),
  };
}

}  // namespace plyx::commands
