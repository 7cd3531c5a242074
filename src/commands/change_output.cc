#include "commands/change_output.h"

#include <nlohmann/json.hpp>
#include <ostream>
#include <streambuf>

#include "cli/exit_error.h"
#include "cli/invocation.h"
#include "commands/record_output.h"
#include "platform/json_format.h"
#include "runtime/answer_recorder.h"
#include "runtime/context.h"
#include "runtime/errors.h"
#include "util/json_text.h"

namespace plyx::commands {
namespace {

constexpr const char* kDryRunFlag = "dry-run";

// Swallows what the handler says in its own words while the run answers as data.
class DiscardBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// An answer as a JSON value: the body when it is JSON, null when empty, else the text.
std::string answerJson(const std::string& body) {
  if (body.find_first_not_of(" \t\r\n") == std::string::npos) return "null";
  if (util::isJsonText(body)) return body;
  return util::dumpJsonReplacingInvalid(nlohmann::json(body));
}

std::string answersJson(const std::vector<std::string>& answers) {
  if (answers.size() == 1) return answerJson(answers.front());
  std::string list = "[";
  for (const auto& answer : answers) list += (list.size() > 1 ? "," : "") + answerJson(answer);
  return list + "]";
}

// The flag whose form failed, as the user typed it.
std::string outputFlagWords(const OutputChoice& choice) {
  if (!choice.jq.empty()) return "--jq";
  return choice.format == platform::OutputFormat::Yaml ? "--output yaml" : "--output json";
}

// The change stands whatever becomes of its output: a script that took a failed filter for a
// failed change would make it again. So the answer is not lost with the form that failed.
void printAnswers(cli::Invocation& inv, const std::vector<std::string>& answers) {
  const std::string answer = answersJson(answers);
  try {
    printJsonText(inv, answer, [] {});
  } catch (const std::exception& e) {
    std::string shown;
    try {
      shown = platform::indentJson(answer, "  ");
    } catch (const platform::JsonIndentError&) {
      shown = answer;
    }
    throw runtime::ExitRequest(kChangeMadeOutputFailedStatus,
                               shown + "\nError: the change was made, but " +
                                   outputFlagWords(outputChoice(inv)) +
                                   " failed on its answer: " + e.what() + "\n");
  }
}

cli::CommandSpec addDryRunFlag(cli::CommandSpec spec) {
  spec.flags.push_back(cli::boolFlag(kDryRunFlag, 0, false,
                                     "show each change request as JSON instead of sending it"));
  return spec;
}

// Runs the handler with its usual text swallowed and the recorder in its context.
void runRecorded(const cli::Handler& own, cli::Invocation& inv, runtime::AnswerRecorder& answers) {
  DiscardBuffer discardBuffer;
  std::ostream discard(&discardBuffer);
  const runtime::Context& ctx = inv.context();
  runtime::Context recorded{.settings = ctx.settings,
                            .http = ctx.http,
                            .in = ctx.in,
                            .out = discard,
                            .err = ctx.err,
                            .workingFolder = ctx.workingFolder,
                            .now = ctx.now,
                            .terminal = nullptr,
                            .errTerminal = ctx.errTerminal,
                            .answers = &answers};
  cli::Invocation quiet = inv.withContext(recorded);
  own(quiet);
}

}  // namespace

cli::CommandSpec withDryRun(cli::CommandSpec spec) {
  spec = addDryRunFlag(std::move(spec));
  spec.run = [own = std::move(spec.run)](cli::Invocation& inv) {
    if (!inv.boolean(kDryRunFlag)) return own(inv);
    runtime::AnswerRecorder answers(runtime::AnswerRecorder::Keeping::DryRun, &inv.out());
    runRecorded(own, inv, answers);
  };
  return spec;
}

cli::CommandSpec withChangeOutput(cli::CommandSpec spec) {
  spec = addDryRunFlag(withOutputFlags(std::move(spec)));
  cli::checkFirst(spec, [](cli::Invocation& inv) {
    if (inv.boolean(kDryRunFlag) && outputChoice(inv).forScripts()) {
      throw cli::CommandError(
          "--dry-run prints the requests; it cannot be used with --output or --jq");
    }
  });
  spec.run = [own = std::move(spec.run)](cli::Invocation& inv) {
    const bool dryRun = inv.boolean(kDryRunFlag);
    if (!dryRun && !outputChoice(inv).forScripts()) return own(inv);
    runtime::AnswerRecorder answers(dryRun ? runtime::AnswerRecorder::Keeping::DryRun
                                           : runtime::AnswerRecorder::Keeping::Changes,
                                    &inv.out());
    runRecorded(own, inv, answers);
    if (!dryRun) printAnswers(inv, answers.changeAnswers());
  };
  return spec;
}

}  // namespace plyx::commands
