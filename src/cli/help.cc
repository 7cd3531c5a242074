/*
 * Builds the help and usage text of a command node from its declarations: usageText assembles
 * usage lines, aliases, the children table, the flags table and a pointer to further help, and
 * helpText puts the short text in front of it. flagUsageName and defaultSuffix produce the two
 * halves of one flags-table row, and the man page generator reads them as well, so a change to
 * their format shows in both places.
 */
#include "cli/help.h"

#include <algorithm>
#include <sstream>

#include "cli/command.h"

namespace plyx::cli {
namespace {

// Bool yields no type word, so a switch shows only its names; Int64 is shown as "int", not
// "int64".
const char* typeName(FlagType type) {
  switch (type) {
    case FlagType::String:
      return "string";
    case FlagType::Bool:
      return "";
    case FlagType::Int32:
      return "int32";
    case FlagType::Int64:
      return "int";
  }
  return "";
}

// Two passes: the first collects every row and the widest name, the second pads each name to that
// width plus three blanks so that all help texts start in one column. With names of 10 and 14
// characters the width is 14, so they get 7 and 3 blanks.
std::string flagsTable(const Command& cmd) {
  std::vector<std::pair<std::string, std::string>> rows;
  std::size_t width = 0;
  for (const auto& flag : cmd.flags()) {
    rows.emplace_back(flagUsageName(flag), flag.help + defaultSuffix(flag));
    width = std::max(width, rows.back().first.size());
  }
  std::ostringstream out;
  for (const auto& [name, help] : rows) {
    out << "  " << name << std::string(width - name.size() + 3, ' ') << help << "\n";
  }
  return out.str();
}

std::string childrenTable(const Command& cmd) {
  const auto children = cmd.sortedChildren();
  std::size_t width = 0;
  for (const auto* child : children) width = std::max(width, child->word().size());
  std::ostringstream out;
  for (const auto* child : children) {
    const auto word = child->word();
    out << "  " << word << std::string(width - word.size() + 3, ' ') << child->spec().shortText
        << "\n";
  }
  return out.str();
}

}  // namespace

// Zero values are not worth showing as defaults; anything else is, quoted for strings so that
// trailing blanks stay visible.
std::string defaultSuffix(const FlagSpec& flag) {
  const auto& value = flag.defaultValue;
  switch (flag.type) {
    case FlagType::String:
      return value.empty() ? "" : " (default \"" + value + "\")";
    case FlagType::Bool:
      return value == "true" ? " (default true)" : "";
    case FlagType::Int32:
    case FlagType::Int64:
      // Both "" and "0" are hidden; a default of "30" gives " (default 30)".
      return value.empty() || value == "0" ? "" : " (default " + value + ")";
  }
  return "";
}

std::string flagUsageName(const FlagSpec& flag) {
  // Four blanks stand in for "-x, " when there is no shorthand, so that long names line up.
  std::string name = flag.shorthand ? std::string("-") + flag.shorthand + ", " : "    ";
  name += "--" + flag.name;
  const std::string type = typeName(flag.type);
  if (!type.empty()) name += " " + type;
  return name;
}

std::string usageText(const Command& cmd) {
  std::ostringstream out;
  out << "Usage:\n";
  // A leaf shows its use line, a root group shows only "path [command]", and any other group shows
  // both.
  if (!cmd.isGroup() || !cmd.isRoot()) out << "  " << cmd.useLine() << "\n";
  if (cmd.isGroup()) out << "  " << cmd.path() << " [command]\n";
  if (!cmd.spec().aliases.empty()) {
    out << "\nAliases:\n  " << cmd.word();
    for (const auto& alias : cmd.spec().aliases) out << ", " << alias;
    out << "\n";
  }
  if (cmd.isGroup()) out << "\nAvailable Commands:\n" << childrenTable(cmd);
  out << "\nFlags:\n" << flagsTable(cmd);
  if (cmd.isGroup()) {
    out << "\nUse \"" << cmd.path()
        << " [command] --help\" for more information about a command.\n";
  }
  return out.str();
}

std::string helpText(const Command& cmd) {
  return cmd.spec().shortText + "\n\n" + usageText(cmd);
}

}  // namespace plyx::cli
