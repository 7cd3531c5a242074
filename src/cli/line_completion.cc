#include "cli/line_completion.h"

#include <algorithm>
#include <string_view>

#include "cli/command.h"
#include "cli/executor.h"

namespace plyx::cli {
namespace {

// A description is a line beside the word: the first line of a help text, clipped.
std::string shortDescription(const std::string& text) {
  constexpr std::size_t kWidth = 70;
  std::string line = text.substr(0, text.find('\n'));
  while (!line.empty() && line.back() == ' ') line.pop_back();
  if (line.size() > kWidth) line = line.substr(0, kWidth - 3) + "...";
  return line;
}

// The words a check of words accepts, when a flag declares no completion of its own.
ValueCompletion valuesOf(const FlagSpec& flag) {
  if (flag.values.kind != ValueCompletion::Kind::Nothing ||
      flag.check.kind != FlagCheck::Kind::Words) {
    return flag.values;
  }
  std::vector<Candidate> words;
  for (const auto& word : flag.check.words) {
    if (!word.empty()) words.push_back({word, ""});
  }
  return fixedWords(std::move(words));
}

// The line before the cursor as the executor reads it: the command its words name, the
// arguments, the flags typed, and the flag whose value the cursor's word is, if any.
const FlagSpec* readTypedWords(const Command& root, const std::vector<std::string>& typed,
                               PartialLine& line) {
  const ReadCommandLine read = readPartialCommandLine(root, typed);
  line.command = read.command;
  line.args = read.flags.positional;
  line.argumentsOnly = read.flags.argumentsOnly;
  for (const auto& name : read.flags.changed) line.flags[name] = read.flags.values.at(name);
  return read.flags.awaitingValue;
}

// The candidates of `values` that start with what was typed; a list's item is completed
// after its last separator, the items before it kept in front.
LineCompletion complete(const ValueCompletion& values, const std::string& typed,
                        const PartialLine& line, const NameLookup& names,
                        const std::string& before = "") {
  LineCompletion out;
  std::vector<Candidate> all;
  switch (values.kind) {
    case ValueCompletion::Kind::Nothing:
      return out;
    case ValueCompletion::Kind::Files:
      out.files = true;
      return out;
    case ValueCompletion::Kind::Words:
      all = values.words;
      break;
    case ValueCompletion::Kind::Names:
      if (names) all = names(values.names, line);
      break;
  }
  std::string head = before;
  std::string item = typed;
  if (values.separator != 0) {
    const auto last = typed.rfind(values.separator);
    if (last != std::string::npos) {
      head += typed.substr(0, last + 1);
      item = typed.substr(last + 1);
    }
  }
  for (auto& candidate : all) {
    if (!candidate.value.starts_with(item)) continue;
    const bool seen =
        std::any_of(out.candidates.begin(), out.candidates.end(),
                    [&](const Candidate& c) { return c.value == head + candidate.value; });
    if (!seen) out.candidates.push_back({head + candidate.value, candidate.description});
  }
  return out;
}

LineCompletion flagNames(const Command& node, const std::string& typed) {
  LineCompletion out;
  auto offer = [&](const FlagSpec& flag) {
    const std::string word = "--" + flag.name;
    if (word.starts_with(typed)) out.candidates.push_back({word, shortDescription(flag.help)});
  };
  // The global flags are offered where help lists them: among the root's own.
  for (const auto& flag : node.flags()) offer(flag);
  return out;
}

LineCompletion commandWords(const Command& node, const std::string& typed) {
  LineCompletion out;
  for (const Command* child : node.sortedChildren()) {
    if (child->word().starts_with(typed)) {
      out.candidates.push_back({child->word(), shortDescription(child->spec().shortText)});
    }
  }
  return out;
}

// The declaration for the argument at `position`: its own, or the last one for a rule that
// takes any number of arguments.
ValueCompletion argumentValues(const CommandSpec& spec, std::size_t position) {
  const auto& declared = spec.argValues;
  if (position < declared.size()) return declared[position];
  if (!declared.empty() && spec.args.kind == ArgRule::Kind::Any) return declared.back();
  return {};
}

}  // namespace

std::string PartialLine::flag(const std::string& name) const {
  const auto found = flags.find(name);
  return found == flags.end() ? "" : found->second;
}

LineCompletion completeLine(const Command& root, const std::vector<std::string>& words,
                            const NameLookup& names) {
  const std::string current = words.empty() ? "" : words.back();
  const std::vector<std::string> typed(words.begin(), words.end() - (words.empty() ? 0 : 1));
  PartialLine line;
  const FlagSpec* pending = readTypedWords(root, typed, line);
  const Command& node = *line.command;
  if (pending != nullptr) return complete(valuesOf(*pending), current, line, names);
  if (line.argumentsOnly) {
    return complete(argumentValues(node.spec(), line.args.size()), current, line, names);
  }
  if (current.starts_with("--") && current.find('=') != std::string::npos) {
    const auto equals = current.find('=');
    const FlagSpec* flag = node.findFlag(current.substr(2, equals - 2));
    if (flag == nullptr || flag->type == FlagType::Bool) return {};
    return complete(valuesOf(*flag), current.substr(equals + 1), line, names,
                    current.substr(0, equals + 1));
  }
  if (current.starts_with("-")) return flagNames(node, current);
  if (node.isGroup()) return commandWords(node, current);
  return complete(argumentValues(node.spec(), line.args.size()), current, line, names);
}

}  // namespace plyx::cli
