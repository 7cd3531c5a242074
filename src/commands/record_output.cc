#include "commands/record_output.h"

#include <algorithm>
#include <iterator>
#include <ostream>
#include <sstream>

#include "cli/exit_error.h"
#include "cli/invocation.h"
#include "platform/output/jq_filter.h"

namespace plyx::commands {
namespace {

constexpr const char* kOutputFlag = "output";
constexpr const char* kJqFlag = "jq";

bool hasShorthand(const cli::CommandSpec& spec, char c) {
  return std::any_of(spec.flags.begin(), spec.flags.end(),
                     [c](const cli::FlagSpec& flag) { return flag.shorthand == c; });
}

void checkOutputFlags(const cli::Invocation& inv) {
  const std::string& jq = inv.str(kJqFlag);
  if (!inv.changed(kJqFlag)) return;
  if (jq.empty()) throw cli::CommandError("the --jq expression is empty");
  if (inv.changed(kOutputFlag) && inv.str(kOutputFlag) != "json") {
    throw cli::CommandError("--jq filters the JSON form; use it alone or with --output json");
  }
  try {
    platform::checkJqExpression(jq);
  } catch (const platform::JqError& e) {
    throw cli::CommandError(e.what());
  }
}

}  // namespace

cli::CommandSpec withRecordOutput(cli::CommandSpec spec) {
  const std::vector<std::string> words(std::begin(platform::kOutputFormatWords),
                                       std::end(platform::kOutputFormatWords));
  spec.flags.push_back({.name = kOutputFlag,
                        .shorthand = hasShorthand(spec, 'o') ? '\0' : 'o',
                        .defaultValue = "table",
                        .help = "output format: table, json or yaml",
                        .check = cli::oneOfWords(words, "the output format must be table, json or yaml",
                                                 cli::CheckStage::BeforePreRun)});
  spec.flags.push_back({.name = kJqFlag,
                        .help = "filter the JSON output with a jq expression; strings are "
                                "printed without quotes"});
  spec.check = [own = std::move(spec.check)](cli::Invocation& inv) {
    checkOutputFlags(inv);
    if (own) own(inv);
  };
  return spec;
}

OutputChoice outputChoice(const cli::Invocation& inv) {
  OutputChoice choice;
  choice.jq = inv.str(kJqFlag);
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
  if (choice.format == platform::OutputFormat::Json && choice.jq.empty()) {
    writeJson(inv.out(), 2);
    inv.out() << '\n';
    return;
  }
  // YAML and jq read the JSON form; on one line it is the smallest text that carries it.
  std::ostringstream line;
  writeJson(line, -1);
  if (choice.jq.empty()) {
    inv.out() << platform::yamlFromJson(line.view());
    return;
  }
  try {
    inv.out() << platform::applyJq(choice.jq, std::move(line).str());
  } catch (const platform::JqError& e) {
    throw cli::CommandError(e.what());
  }
}

void printJsonText(cli::Invocation& inv, const std::string& jsonText,
                   const std::function<void()>& table) {
  if (!outputChoice(inv).forScripts()) return table();
  nlohmann::ordered_json value;
  try {
    value = nlohmann::ordered_json::parse(jsonText);
  } catch (const nlohmann::json::exception& e) {
    throw cli::CommandError(std::string("the answer of the platform is no JSON: ") + e.what());
  }
  printJsonForm(
      inv,
      [&](std::ostream& out, int indent) {
        out << value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
      },
      table);
}

std::ostream& remarks(const cli::Invocation& inv) {
  return outputChoice(inv).forScripts() ? inv.err() : inv.out();
}

void refuseOutputWith(const cli::Invocation& inv, const std::string& flag) {
  if (!inv.changed(kOutputFlag) && !inv.changed(kJqFlag)) return;
  throw cli::CommandError("--output and --jq print records; they cannot be used with --" + flag);
}

}  // namespace plyx::commands
