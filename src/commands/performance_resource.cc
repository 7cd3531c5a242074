// get resource / edit performance-resource: the platform's purchased performance resources.
#include <cstdint>
#include <optional>
#include <ostream>

#include "cli/options.h"
#include "commands/command_specs.h"
#include "commands/record_output.h"
#include "platform/performance_resource/performance_resource_calls.h"
#include "platform/performance_resource/performance_resource_table.h"
#include "runtime/context.h"
#include "runtime/errors.h"
#include "util/logger.h"

namespace plyx::commands {
namespace {

// The only resource type getResource accepts, and the single fixed word the --type option offers.
constexpr const char* kPerformanceType = "performance";

// Holds the required --type value for get resource.
struct GetResourceOptions {
  std::string type;
};

struct EditPerformanceResourceOptions {
  // Copied as is into the request's JobQuota; the option puts the [1, 1000] range check on it.
  std::optional<std::int32_t> jobQuota;
  // Text, not bool, so that a wrong value gets the command's own message.
  std::optional<std::string> schedulable;
};

// Lists the purchased performance resources and prints them, either as a table joined with their
// statistics or, for the script forms, through printRecords.
void getResource(cli::Invocation& inv, const GetResourceOptions& options) {
  // The comparison is exact, so any other word, even in other letter case, ends the command before
  // any request is sent.
  if (options.type != kPerformanceType) {
    runtime::fail(std::string("resource type only support ") + kPerformanceType,
                  runtime::Logged::yes);
  }
  // Statistics start empty and are asked for only when the list holds at least one resource.
  platform::PerformanceResourceOverview overview{
      .Resources = platform::listPerformanceResources(inv.context())};
  // A table without its running-job column would mislead, so failing statistics end the
  // command with an error.
  if (overview.Resources.Count != 0) {
    overview.Statistics = platform::listPerformanceStatistics(inv.context());
  }
  // For json, yaml or --jq, printRecords prints the kept answer of the last read, and this lambda
  // runs only in the table form.
  printRecords(inv, overview, [&] {
    // With a count of zero no statistics were fetched, so empty Statistics tells the table form
    // the list was empty.
    if (!overview.Statistics) {
      inv.out() << "there is no performance resource currently\n";
      return;
    }
    // keyById indexes the statistics so the table can find each resource's row by its id.
    inv.out() << platform::renderPerformanceResourceTable(overview.Resources,
                                                          platform::keyById(*overview.Statistics));
  });
}

// Sends one update for the performance resource named by the single argument, built from the
// option values.
void editPerformanceResource(cli::Invocation& inv, const EditPerformanceResourceOptions& options) {
  platform::UpdatePerformanceResourceReq request;
  request.JobQuota = options.jobQuota;
  // Only the exact word "false" turns scheduling off; "true" and the empty text the check allows
  // both give true.
  if (options.schedulable) request.Schedulable = *options.schedulable != "false";
  // exactArgs(1) ensures exactly one argument, so front() is the resource ID.
  platform::updatePerformanceResource(inv.context(), inv.args().front(), request);
  // Reached only when the update returned without throwing; the same text goes to standard output
  // and to the log.
  inv.out() << "edit performance-resource succeed!\n";
  log::info("edit performance-resource succeed!");
}

}  // namespace

// Builds the get resource and edit performance-resource specs. Only get gets the record output
// flags, because edit prints a fixed line.
std::vector<cli::CommandSpec> performanceResourceCommands() {
  using cli::option;
  using O = EditPerformanceResourceOptions;
  // Edit is marked as changing the platform and, unlike get, does not set needsToken.
  return {
      withRecordOutput(cli::withOptions<GetResourceOptions>(
          {.parent = "get",
           .use = "resource [flags]",
           .shortText = "get performance resource",
           .args = cli::noArgs(),
           .needsToken = true},
          {option(&GetResourceOptions::type, {.name = "type",
                                              .shorthand = 't',
                                              .help = "resource type, support performance",
                                              .required = true,
                                              .values = cli::fixedWords({{"performance", ""}})})},
          getResource)),
      cli::withOptions<O>(
          {.parent = "edit",
           .use = "performance-resource <ID> [flags]",
           .aliases = {"pr"},
           .shortText = "edit a performance-resource",
           .changes = cli::Changes::Platform,
           .args = cli::exactArgs(1)},
          {option(&O::jobQuota,
                  {.name = "job-quota",
                   .shorthand = 'j',
                   .defaultValue = "-1",
                   .help = "jobQuota for performance-resource --performance-resource 100",
                   .check = cli::inRange(1, 1000, "the range of job quota number is [1, 1000]")}),
           option(&O::schedulable,
                  {.name = "schedulable",
                   .shorthand = 's',
                   .defaultValue = "true",
                   .help = "setting whether performance-resource can be scheduled",
                   .check = cli::oneOfWords({"", "true", "false"},
                                            "schedulable value is invalid,please input true|false",
                                            cli::CheckStage::BeforePreRun)})},
          editPerformanceResource),
  };
}

}  // namespace plyx::commands
