#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <typeindex>

#include "cli/command_spec.h"
#include "platform/output/record_output.h"

namespace plyx::cli {
class Invocation;
}

namespace plyx::commands {

// Machine-readable output for read commands. A read command opts in with one line,
// `withRecordOutput(spec)`, and prints through `printRecords(inv, records, table)`: the
// table form runs the command's own printing unchanged; json and yaml print the platform's
// answer those records were decoded from, whole; --jq filters their JSON form.

/// Adds "--output" (short "-o" unless the command has its own -o) and "--jq" to a read
/// command's flags, and checks them before the command's own checks (so a bad jq
/// expression is refused before any request).
cli::CommandSpec withRecordOutput(cli::CommandSpec spec);

/// Lets --output also take "csv", for a command with a report of its own that can be read
/// as CSV; the command checks where csv applies (csvOutputAsked).
cli::CommandSpec withCsvOutput(cli::CommandSpec spec);

/// Whether --output csv was given.
bool csvOutputAsked(const cli::Invocation& inv);

/// The flags and checks of withRecordOutput alone, for commands that print answers of their
/// own making (the answers to changes) rather than decoded records.
cli::CommandSpec withOutputFlags(cli::CommandSpec spec);

/// What the user asked for with --output and --jq.
struct OutputChoice {
  platform::OutputFormat format = platform::OutputFormat::Table;
  std::string jq;  ///< empty when not given

  /// True for json, yaml and --jq: the forms scripts read.
  bool forScripts() const { return format != platform::OutputFormat::Table || !jq.empty(); }
};

OutputChoice outputChoice(const cli::Invocation& inv);

/// Prints in the form the user asked for: for the table form runs `table`, the command's
/// own printing; otherwise has `writeJson` write the JSON form (indented by the given
/// number of blanks, or on one line for a negative number) where it is needed. Throws
/// CommandError when the jq expression fails on it.
void printJsonForm(cli::Invocation& inv, const std::function<void(std::ostream&, int)>& writeJson,
                   const std::function<void()>& table);

/// printJsonForm for an answer as the platform sent it: the JSON form re-indented token by
/// token (numbers and member order as sent), YAML and jq read from it.
void printAnswerText(cli::Invocation& inv, const std::string& answer,
                     const std::function<void()>& table);

/// printJsonForm for records made by the command rather than received (a list joined from
/// several answers, a filtered one), whose JSON form is written straight from them.
template <platform::DeclaredRecord Record>
void printComposedRecords(cli::Invocation& inv, const Record& records,
                          const std::function<void()>& table) {
  printJsonForm(
      inv, [&](std::ostream& out, int indent) { platform::writeRecordJson(out, records, indent); },
      table);
}

/// Hands over the latest answer the run kept as the text of a `record` (see
/// runtime::AnswerRecorder), if any.
std::optional<std::string> takeKeptAnswer(const cli::Invocation& inv, std::type_index record);

/// printJsonForm for records decoded from the platform's answer: the forms for scripts show
/// that answer whole (the latest one the run kept as the text of a `Record`); records no
/// answer was kept for are written from the records.
template <platform::DeclaredRecord Record>
void printRecords(cli::Invocation& inv, const Record& records, const std::function<void()>& table) {
  if (outputChoice(inv).forScripts()) {
    if (auto answer = takeKeptAnswer(inv, typeid(Record))) {
      return printAnswerText(inv, *answer, table);
    }
  }
  printComposedRecords(inv, records, table);
}

/// As printRecords for an answer the platform sends as JSON text that no record describes
/// (a notebook or instance description, the answer to a change): every token as sent. Throws
/// CommandError when `jsonText` is no JSON and a form for scripts was asked for.
void printJsonText(cli::Invocation& inv, const std::string& jsonText,
                   const std::function<void()>& table);

/// Where a command writes remarks that are not its data: standard output in the table form,
/// as it always has; standard error in the forms for scripts, so a pipe gets data only.
std::ostream& remarks(const cli::Invocation& inv);

/// The help of --all on the paged lists.
inline constexpr const char* kAllPagesHelp =
    "read every page of the list (requests of up to 100 rows from --offset on)";

/// On a terminal, says on standard error that a table shows `shown` of the platform's `count`
/// rows ("showing 10 of 13; --all for every page"), unless --all was given.
void remarkPartialList(const cli::Invocation& inv, std::size_t shown, std::int64_t count);

/// Refuses --output and --jq together with a flag of the command that prints something
/// other than records (a template, a downloaded file).
void refuseOutputWith(const cli::Invocation& inv, const std::string& flag);

}  // namespace plyx::commands
