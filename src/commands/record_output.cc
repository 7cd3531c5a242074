/*
 * Adds --output and --jq to command specs and decides how each command prints. The table form runs
 * the command's own printing, plain json writes the JSON form indented by two blanks, and yaml and
 * jq read it as one line. withRecordOutput wraps the command's run so that, when a script form is
 * asked for, the run gets a copy of the context whose AnswerRecorder keeps the answers it reads.
 * printRecords later takes the latest kept answer through takeKeptAnswer. The flag checks run
 * before the command's own checks, and remarks and partial-list notes go to standard error when
 * standard output carries data.
 */
#include "commands/record_output.h"

#include <algorithm>
#include <iterator>
#include <ostream>
#include <sstream>

#include "cli/exit_error.h"
#include "cli/invocation.h"
#include "platform/json_format.h"
#include "platform/list_pages.h"
#include "platform/output/jq_filter.h"
#include "runtime/answer_recorder.h"
#include "runtime/context.h"

namespace plyx::commands {
namespace {

constexpr const char* kOutputFlag = "output";
constexpr const char* kJqFlag = "jq";
constexpr const char* kAllFlag = "all";
constexpr const char* kCsvWord = "csv";

// Lets --output give up -o when the command already uses that shorthand; '\0' means no shorthand.
bool hasShorthand(const cli::CommandSpec& spec, char c) {
  return std::any_of(spec.flags.begin(), spec.flags.end(),
                     [c](const cli::FlagSpec& flag) { return flag.shorthand == c; });
}

void checkOutputFlags(const cli::Invocation& inv) {
  // When --jq was not given nothing more is checked here, so --output alone is left to its own
  // word check.
  const std::string& jq = inv.str(kJqFlag);
  if (!inv.changed(kJqFlag)) return;
  if (jq.empty()) throw cli::CommandError("the --jq expression is empty");
  // --jq together with "-o yaml" or "-o table" is refused; --jq with "-o json", or with no
  // --output, passes.
  if (inv.changed(kOutputFlag) && inv.str(kOutputFlag) != "json") {
    throw cli::CommandError("--jq filters the JSON form; use it alone or with --output json");
  }
  try {
    // The expression is checked before the command runs, and its JqError text becomes the command
    // error.
    platform::checkJqExpression(jq);
  } catch (const platform::JqError& e) {
    throw cli::CommandError(e.what());
  }
}

// YAML and jq read the JSON form on one line, the smallest text that carries it. The YAML is
// written as it is made, so a long list costs no document of its own.
void printFromJsonLine(cli::Invocation& inv, const OutputChoice& choice, const std::string& line) {
  // Without jq the line is converted to YAML straight onto the output.
  if (choice.jq.empty()) return platform::writeYaml(inv.out(), line);
  try {
    // The filtered result is written as applyJq returns it; a failure here is the expression
    // failing on this answer.
    inv.out() << platform::applyJq(choice.jq, line);
  } catch (const platform::JqError& e) {
    throw cli::CommandError(e.what());
  }
}

}  // namespace

cli::CommandSpec withOutputFlags(cli::CommandSpec spec) {
  // The accepted words come from platform::kOutputFormatWords.
  const std::vector<std::string> words(std::begin(platform::kOutputFormatWords),
                                       std::end(platform::kOutputFormatWords));
  spec.flags.push_back(
      {.name = kOutputFlag,
       .shorthand = hasShorthand(spec, 'o') ? '\0' : 'o',
       .defaultValue = "table",
       .help = "output format: table, json or yaml",
       .check = cli::oneOfWords(words, "the output format must be table, json or yaml",
                                cli::CheckStage::BeforePreRun)});
  spec.flags.push_back({.name = kJqFlag,
                        .help = "filter the JSON output with a jq expression; strings are "
                                "printed without quotes"});
  // Registered so that it runs before the command's own check.
  cli::checkFirst(spec, checkOutputFlags);
  return spec;
}

cli::CommandSpec withCsvOutput(cli::CommandSpec spec) {
  std::vector<std::string> words(std::begin(platform::kOutputFormatWords),
                                 std::end(platform::kOutputFormatWords));
  // csv is added only here, so commands that did not go through withCsvOutput refuse it.
  words.emplace_back(kCsvWord);
  // Only the --output flag is changed; a spec without that flag is returned unchanged.
  for (auto& flag : spec.flags) {
    if (flag.name != kOutputFlag) continue;
    // Any other word is refused in the words every command uses.
    flag.check = cli::oneOfWords(words, "the output format must be table, json or yaml",
                                 cli::CheckStage::BeforePreRun);
  }
  return spec;
}

bool csvOutputAsked(const cli::Invocation& inv) {
  // Compares the raw flag text exactly, so only the lower-case word counts.
  return inv.str(kOutputFlag) == kCsvWord;
}

cli::CommandSpec withRecordOutput(cli::CommandSpec spec) {
  spec = withOutputFlags(std::move(spec));
  // The original run is moved into the new one, and in the table form it gets the invocation
  // unchanged.
  spec.run = [own = std::move(spec.run)](cli::Invocation& inv) {
    if (!outputChoice(inv).forScripts()) return own(inv);
    // The recorder keeps reads only and lives only for this run. kept reaches it through the
    // context copy, so nothing may hold that pointer after the lambda returns.
    runtime::AnswerRecorder answers(runtime::AnswerRecorder::Keeping::Reads);
    // The copy carries the recorder, so inv's own context never points at this local.
    runtime::Context recorded = inv.context();
    recorded.answers = &answers;
    cli::Invocation kept = inv.withContext(recorded);
    own(kept);
  };
  return spec;
}

std::optional<std::string> takeKeptAnswer(const cli::Invocation& inv, std::type_index record) {
  runtime::AnswerRecorder* answers = inv.context().answers;
  // Null when the run was not wrapped or the table form was chosen, so printRecords falls back to
  // writing the records.
  if (answers == nullptr) return std::nullopt;
  return answers->takeLatestRead(record);
}

OutputChoice outputChoice(const cli::Invocation& inv) {
  OutputChoice choice;
  choice.jq = inv.str(kJqFlag);
  // A non-empty --jq forces Json whatever --output says; checkOutputFlags has already refused any
  // other explicit word.
  if (!choice.jq.empty()) {
    choice.format = platform::OutputFormat::Json;
  } else if (auto format = platform::parseOutputFormat(inv.str(kOutputFlag))) {
    choice.format = *format;
  }
  return choice;
}

void printJsonForm(cli::Invocation& inv, const std::function<void(std::ostream&, int)>& writeJson,
                   const std::function<void()>& table) {
  const OutputChoice choice = outputChoice(inv);
  if (!choice.forScripts()) return table();
  // Plain json is written indented by two blanks, while yaml and jq get the one-line form with
  // indent -1.
  if (choice.format == platform::OutputFormat::Json && choice.jq.empty()) {
    writeJson(inv.out(), 2);
    inv.out() << '\n';
    return;
  }
  std::ostringstream line;
  writeJson(line, -1);
  printFromJsonLine(inv, choice, std::move(line).str());
}

void printAnswerText(cli::Invocation& inv, const std::string& answer,
                     const std::function<void()>& table) {
  // The answer is the JSON form on one line already: no copy of it is made.
  const OutputChoice choice = outputChoice(inv);
  // For yaml and jq the answer already is the one-line form, so it goes straight to
  // printFromJsonLine.
  if (choice.format == platform::OutputFormat::Yaml || !choice.jq.empty()) {
    return printFromJsonLine(inv, choice, answer);
  }
  printJsonForm(
      inv,
      [&](std::ostream& out, int indent) {
        if (indent < 0) {
          out << answer;
          return;
        }
        try {
          // Re-indents the answer token by token with indent blanks per level; an answer that is
          // not JSON becomes a command error.
          platform::writeIndentedJson(out, answer,
                                      std::string(static_cast<std::size_t>(indent), ' '));
        } catch (const platform::JsonIndentError& e) {
          throw cli::CommandError(std::string("the answer of the platform is no JSON: ") +
                                  e.what());
        }
      },
      table);
}

void printJsonText(cli::Invocation& inv, const std::string& jsonText,
                   const std::function<void()>& table) {
  // The table form never checks the text, so an answer that is not JSON still prints there.
  if (!outputChoice(inv).forScripts()) return table();
  try {
    // Checked first, so an answer that is not JSON fails with one message before anything is
    // printed.
    platform::checkJson(jsonText);
  } catch (const platform::JsonIndentError& e) {
    throw cli::CommandError(std::string("the answer of the platform is no JSON: ") + e.what());
  }
  printAnswerText(inv, jsonText, table);
}

std::ostream& remarks(const cli::Invocation& inv) {
  // Remarks go to standard error for the script forms and for dry runs, so standard output carries
  // only data.
  return outputChoice(inv).forScripts() || runtime::isDryRun(inv.context()) ? inv.err() : inv.out();
}

void remarkPartialList(const cli::Invocation& inv, std::size_t shown, std::int64_t count) {
  // After --all a shortfall is the list changing while it was read, which --all has said.
  if (inv.context().errTerminal == nullptr || inv.boolean(kAllFlag)) return;
  // For example, shown 10 and count 13 give a note that 10 of 13 rows are shown.
  inv.err() << platform::partialListRemark(static_cast<std::int64_t>(shown), count);
}

void refuseOutputWith(const cli::Invocation& inv, const std::string& flag) {
  // Refused only when either flag was given explicitly; the defaults alone pass.
  if (!inv.changed(kOutputFlag) && !inv.changed(kJqFlag)) return;
  throw cli::CommandError("--output and --jq print records; they cannot be used with --" + flag);
}

}  // namespace plyx::commands
