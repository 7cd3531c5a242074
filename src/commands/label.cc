#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/exit_error.h"
#include "cli/invocation.h"
#include "commands/command_specs.h"
#include "config/user_config.h"
#include "platform/call_check.h"
#include "platform/json_format.h"
#include "platform/label/label_records.h"
#include "platform/label/label_table.h"
#include "platform/request.h"
#include "platform/request_body.h"
#include "platform/system_address.h"
#include "platform/token.h"
#include "util/logger.h"

namespace plyx::commands {

using cli::stringFlag;

namespace {

[[noreturn]] void failLogged(const std::string& message) {
  log::Error(message);
  throw cli::CommandError(message);
}

void createLabel(cli::Invocation& inv) {
  const std::string& name = inv.args().front();
  const platform::CreateLabelReq request{name, inv.str("description")};
  const auto response = platform::httpsPost(platform::systemUrl("/labels"),
                                            platform::requestBody(platform::toJson(request)));
  if (response.failed()) {
    failLogged("craete label " + name + "failed, because of: " + response.error);
  }
  if (!platform::answered(response, {200, 201})) {
    failLogged("craete label " + name + " failed, because of:\n" +
               platform::formatJsonLine(response.body));
  }
  inv.out() << platform::formatJsonLine(response.body) << "\n"
            << "craete label " << name << " is successful\n";
}

void getLabels(cli::Invocation& inv) {
  const auto response = platform::httpsGet(platform::systemUrl("/labels"));
  if (response.failed()) throw cli::CommandError("get label failed, err is " + response.error);
  platform::requireStatus(response, {200}, "get label failed ",
                          platform::StatusForm::StatusCodeResp);
  const auto list = platform::decodeOrFail<platform::ListLabelResponse>(
      response.body, "unmarshal item response failed, ");
  if (list.Labels.empty()) {
    inv.out() << "there is no label currently\n";
    return;
  }
  inv.out() << platform::renderLabelTable(list);
}

// The ids come as one JSON array of texts, so that several labels go in one call.
std::vector<std::string> parseIdList(const std::string& text) {
  try {
    return nlohmann::json::parse(text).get<std::vector<std::string>>();
  } catch (const std::exception& e) {
    failLogged(e.what());
  }
}

void deleteLabels(cli::Invocation& inv) {
  platform::GetToken(config::UserConfigIns);
  const platform::DeleteLabelReq request{parseIdList(inv.str("list"))};
  const auto response = platform::httpsPost(platform::systemUrl("/labels/batch-delete"),
                                            platform::requestBody(platform::toJson(request)));
  if (response.failed()) {
    // A request that could not even be built carries no "send" in its reason.
    const bool built = response.error.starts_with("send request failed");
    failLogged(std::string(built ? "delete label failed" : "delete labelfailed") +
               ", because of: " + response.error);
  }
  if (response.status != 200) {
    failLogged("delete label failed, because of:\n" + platform::formatJsonLine(response.body));
  }
  inv.out() << "delete label is successful\n";
}

}  // namespace

std::vector<cli::CommandSpec> labelCommands() {
  return {
      {.parent = "get",
       .use = "label",
       .shortText = "get label list...",
       .args = cli::noArgs(),
       .run = getLabels},
      {.parent = "create",
       .use = "label ",
       .shortText = "create label",
       .args = cli::exactArgs(1),
       .flags = {stringFlag("description", 'd', "", "description of label")},
       .run = createLabel},
      {.parent = "delete",
       .use = "label ",
       .shortText = "delete label",
       .args = cli::noArgs(),
       .flags = {stringFlag("list", 'l', "", "List of deleted label")},
       .run = deleteLabels},
  };
}

}  // namespace plyx::commands
