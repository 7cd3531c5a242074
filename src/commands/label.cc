// create label / get label / delete label: the platform's labels.
#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/options.h"
#include "commands/command_specs.h"
#include "commands/record_output.h"
#include "platform/json_format.h"
#include "platform/label/label_calls.h"
#include "platform/label/label_table.h"
#include "runtime/errors.h"
#include "util/json_text.h"

namespace plyx::commands {
namespace {

// Bound by cli::text to the --description/-d flag of create label; it stays empty when the flag is
// not given and is sent as the label's Description as it stands.
struct CreateLabelOptions {
  std::string description;
};

// The raw text of --list/-l, which parseIdList turns into the ids of the labels to delete.
struct DeleteLabelOptions {
  std::string list;
};

// The single positional argument (exactArgs(1)) is the label name; the platform's answer is
// written as one JSON line before the success note.
void createLabel(cli::Invocation& inv, const CreateLabelOptions& options) {
  const std::string& name = inv.args().front();
  const std::string answer =
      platform::createLabel(inv.context(), {.Name = name, .Description = options.description});
  inv.out() << platform::formatJsonLine(answer) << "\n"
            << "craete label " << name << " is successful\n";
}

void getLabels(cli::Invocation& inv) {
  const auto list = platform::listLabels(inv.context());
  // printRecords gets the list together with a lambda that writes the human form: a note when
  // there are no labels, else the rendered table.
  printRecords(inv, list, [&] {
    if (list.Labels.empty()) {
      inv.out() << "there is no label currently\n";
      return;
    }
    inv.out() << platform::renderLabelTable(list);
  });
}

// The ids come as one JSON array of texts, so that several labels go in one call.
std::vector<std::string> parseIdList(const std::string& text) {
  // Any exception from parsing or from converting to a vector of strings, for example ["a", 1] or
  // an object, ends the command through returnFailure with the exception's message as both texts.
  try {
    return util::parseJson(text).get<std::vector<std::string>>();
  } catch (const std::exception& e) {
    runtime::returnFailure(e.what(), e.what());
  }
}

// All ids go to the platform in one deleteLabels call, so a list that fails to parse ends the
// command before anything is sent.
void deleteLabels(cli::Invocation& inv, const DeleteLabelOptions& options) {
  platform::deleteLabels(inv.context(), {.Ids = parseIdList(options.list)});
  inv.out() << "delete label is successful\n";
}

}  // namespace

// The label commands hang under the get, create and delete groups; create and delete change the
// platform and need a token, while get takes no arguments and gains the record-output options
// through withRecordOutput.
std::vector<cli::CommandSpec> labelCommands() {
  return {
      withRecordOutput({.parent = "get",
                        .use = "label",
                        .shortText = "get label list...",
                        .args = cli::noArgs(),
                        .run = getLabels}),
      cli::withOptions<CreateLabelOptions>(
          {.parent = "create",
           .use = "label ",
           .shortText = "create label",
           .changes = cli::Changes::Platform,
           .args = cli::exactArgs(1),
           .needsToken = true},
          {cli::text(&CreateLabelOptions::description, "description", 'd', "description of label")},
          createLabel),
      cli::withOptions<DeleteLabelOptions>(
          {.parent = "delete",
           .use = "label ",
           .shortText = "delete label",
           .changes = cli::Changes::Platform,
           .args = cli::noArgs(),
           .needsToken = true},
          {cli::text(&DeleteLabelOptions::list, "list", 'l', "List of deleted label")},
          deleteLabels),
  };
}

}  // namespace plyx::commands
