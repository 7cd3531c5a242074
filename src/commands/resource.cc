/*
 * Defines get resource and edit performance-resource, with flags read by name and requests built
 * directly. get resource fetches a token, checks the type, and lists the performance resources
 * from the system address. When at least one exists it also reads the project's statistics and
 * prints a table joined by id. edit performance-resource checks the schedulable word and the job
 * quota range, then sends one PUT with the changed fields, and an HTTP failure, a status other
 * than 200 or a decode failure each end the command with a message naming the step.
 */
#include <ostream>

#include "cli/exit_error.h"
#include "cli/invocation.h"
#include "commands/command_specs.h"
#include "config/user_config.h"
#include "platform/call_check.h"
#include "platform/performance_resource/performance_resource_records.h"
#include "platform/performance_resource/performance_resource_table.h"
#include "platform/project/project_lookup.h"
#include "platform/request.h"
#include "platform/request_body.h"
#include "platform/system_address.h"
#include "platform/token.h"
#include "util/logger.h"
#include "util/percent_encode.h"

namespace plyx::commands {

using cli::int32Flag;
using cli::stringFlag;

namespace {

constexpr const char* kPerformanceType = "performance";
// Inclusive bounds for --job-quota, checked on the 64-bit value before it is narrowed to int32.
constexpr std::int64_t kMinJobQuota = 1;
constexpr std::int64_t kMaxJobQuota = 1000;

// GET, status 200 and decoding, each failure named after `what`.
template <class T>
T listOrFail(const std::string& url, const std::string& what, const std::string& decodeWhat) {
  // A transport failure is reported with the response's error; a completed response must be 200
  // before its body is decoded into T.
  const auto response = platform::httpsGet(url);
  const std::string prefix = "list " + what + " failed, ";
  if (response.failed()) throw cli::CommandError(prefix + "error is " + response.error);
  platform::requireStatus(response, {200}, prefix, platform::StatusForm::ErrorCode);
  return platform::decodeOrFail<T>(response.body, "unmarshal " + decodeWhat + " failed, ");
}

void getResource(cli::Invocation& inv) {
  // The token is fetched first, before the type is checked.
  platform::GetToken(config::UserConfigIns);
  if (inv.str("type") != kPerformanceType) {
    const std::string message = std::string("resource type only support ") + kPerformanceType;
    platform::failCommand(message, message);
  }
  const auto list = listOrFail<platform::ListPerformanceResourceRsp>(
      platform::systemUrl("/performance-resources"), "performance resource",
      "performance list response");
  // With zero resources the statistics are never requested, and the command returns after this
  // message.
  if (list.Count == 0) {
    inv.out() << "there is no performance resource currently\n";
    return;
  }
  // A table without its running-job column would mislead, so failing statistics end the
  // command with an error.
  const auto statistics = listOrFail<platform::PerformanceStatisticsResponse>(
      platform::projectUrl() + "/performance-resources-statistics?limit=1000",
      "performance resource statistics", "performance list statistics response");
  // Statistics come from the current project's address with limit=1000; keyById lets the table
  // find each resource's entry by id.
  inv.out() << platform::renderPerformanceResourceTable(list, platform::keyById(statistics));
}

// Runs as preRun, before editPerformanceResource; the empty text is allowed and, like "true", ends
// up as schedulable.
void checkSchedulable(cli::Invocation& inv) {
  const std::string& value = inv.str("schedulable");
  if (value != "" && value != "true" && value != "false") {
    throw cli::CommandError("schedulable value is invalid,please input true|false");
  }
}

void editPerformanceResource(cli::Invocation& inv) {
  platform::UpdatePerformanceResourceReq request;
  // Only a changed flag is sent, so the -1 default is never range checked or sent.
  if (inv.changed("job-quota")) {
    // Sends a GET, checks for status 200 and decodes; each failure is named after what was read.
    const std::int64_t quota = inv.integer("job-quota");
    // For example, "-j 0" and "-j 1001" fail with the range message, while "-j 1000" passes and
    // fits in int32.
    if (quota < kMinJobQuota || quota > kMaxJobQuota) {
      const std::string message = "the range of job quota number is [1, 1000]";
      platform::failCommand(message, message);
    }
    // Sends an update for the performance resource named by the only argument, carrying only the
    // fields the flags changed. The job quota must be in range and the schedulable word is checked
    // before this runs.
    request.JobQuota = static_cast<std::int32_t>(quota);
  }
  // Anything but "false" means true; checkSchedulable has already limited the word to "", "true"
  // or "false".
  if (inv.changed("schedulable")) request.Schedulable = inv.str("schedulable") != "false";
  // The ID is percent-encoded so that a slash or blank in it stays inside one path segment.
  const std::string url =
      platform::systemUrl("/performance-resources/" + util::percentEncode(inv.args().front()));
  // The body is the request's JSON, and the third argument is passed as an empty string.
  const auto response =
      platform::httpsPut(url, platform::requestBody(platform::toJson(request)), "");
  if (response.failed()) {
    const std::string message = "send edit  performance-resource request failed " + response.error;
    platform::failCommand(message, message);
  }
  // Any status other than 200 ends the command, with the message in the StatusCodeResp form.
  platform::requireStatus(response, {200}, "edit  performance-resource failed ",
                          platform::StatusForm::StatusCodeResp);
  log::Info("edit performance-resource succeed!");
  inv.out() << "edit performance-resource succeed!\n";
}

}  // namespace

// The run functions read these flags by name, so "type", "job-quota" and "schedulable" must match
// the names given here.
std::vector<cli::CommandSpec> resourceCommands() {
  return {
      {.parent = "get",
       .use = "resource [flags]",
       .shortText = "get performance resource",
       .args = cli::noArgs(),
       .flags = {stringFlag("type", 't', "", "resource type, support performance", true)},
       .run = getResource},
      {.parent = "edit",
       .use = "performance-resource <ID> [flags]",
       .aliases = {"pr"},
       .shortText = "edit a performance-resource",
       .args = cli::exactArgs(1),
       .flags = {int32Flag("job-quota", 'j', -1,
                           "jobQuota for performance-resource --performance-resource 100"),
                 // Text, not bool, so that a wrong value gets the command's own message.
                 stringFlag("schedulable", 's', "true",
                            "setting whether performance-resource can be scheduled")},
       .run = editPerformanceResource,
       .preRun = checkSchedulable},
  };
}

}  // namespace plyx::commands
