/*
 * Generates roff man pages from the command tree: one page for the program and one per leaf.
 * Leaves are found by a depth-first walk in sorted-children order. Every piece of text passes
 * through roffText, and the bold and italic helpers wrap the escaped text in font changes
 * afterwards. manPages builds all pages, then checks that each example key in the Manual names a
 * leaf path.
 */
#include "cli/man_page.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>

#include "cli/command.h"
#include "cli/help.h"

namespace plyx::cli {
namespace {

// The walk visits a node only when it is neither a group nor the root, then descends in
// sortedChildren order, so leaves come out in the order help lists them.
void forEachLeaf(const Command& node, const std::function<void(const Command&)>& visit) {
  if (!node.isGroup() && !node.isRoot()) visit(node);
  for (const auto* child : node.sortedChildren()) forEachLeaf(*child, visit);
}

// Path below the root ("get job"), the key of the examples.
std::string pathBelowRoot(const Command& node) {
  const std::string path = node.path();
  // "plyx get job" gives "get job"; the root's path has no blank and gives "".
  const auto space = path.find(' ');
  return space == std::string::npos ? "" : path.substr(space + 1);
}

std::string upperCase(std::string text) {
  // Each char is converted through unsigned char because std::toupper on a negative char value is
  // undefined.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

std::string bold(std::string_view text) {
  // The text is escaped first and the font escapes are added after, so the escapes themselves are
  // not escaped; \fR returns to the regular font.
  return "\\fB" + roffText(text) + "\\fR";
}
std::string italic(std::string_view text) {
  return "\\fI" + roffText(text) + "\\fR";
}

std::string header(const std::string& name, const Manual& manual) {
  // No hyphenation and a ragged right margin: command names, flags and paths are never split,
  // so what a reader copies or searches for is what the program takes.
  return ".TH \"" + roffText(upperCase(name)) + "\" \"1\" \"\" \"plyx " + roffText(manual.version) +
         "\" \"plyx manual\"\n.nh\n.ad l\n";
}

// A help topic's text as roff: running lines are filled, a blank line starts a paragraph,
// indented lines (tables, lists) keep their layout.
std::string topicRoff(const std::string& text) {
  // A blank line only marks that a paragraph is due, so several blank lines give one .PP. An
  // indented run is wrapped in .RS 2/.nf and closed with .fi/.RE. For "Intro", "", "  a  b", "
  // c", "More" the output is: Intro, .PP, .RS 2, .nf, a  b, c, .fi, .RE, More.
  std::ostringstream out;
  std::istringstream lines(text);
  std::string line;
  bool inBlock = false;
  bool paragraphDue = false;
  while (std::getline(lines, line)) {
    if (line.empty()) {
      paragraphDue = true;
      continue;
    }
    const bool indented = line.starts_with("  ");
    // The block is closed before any .PP, so a blank line between two indented lines yields two
    // separate blocks.
    if (inBlock && (!indented || paragraphDue)) {
      out << ".fi\n.RE\n";
      inBlock = false;
    }
    if (paragraphDue) out << ".PP\n";
    paragraphDue = false;
    if (indented && !inBlock) {
      out << ".RS 2\n.nf\n";
      inBlock = true;
    }
    out << roffText(indented ? line.substr(2) : line) << "\n";
  }
  // A block still open at the end is closed here so that no-fill mode does not run into the next
  // section.
  if (inBlock) out << ".fi\n.RE\n";
  return out.str();
}

// "-o, --output string": the names bold, the type of the value in italics.
std::string flagTerm(const FlagSpec& flag) {
  std::string term;
  if (flag.shorthand) term = bold(std::string("-") + flag.shorthand) + ", ";
  term += bold("--" + flag.name);
  const std::string usage = flagUsageName(flag);
  // The type is what flagUsageName puts after "--name": " string", or "" for a switch. substr(1)
  // drops the leading blank, so "-o, --output string" gives the italic word "string".
  const std::string type = usage.substr(usage.find("--" + flag.name) + 2 + flag.name.size());
  if (!type.empty()) term += " " + italic(type.substr(1));
  return term;
}

std::string flagEntries(std::span<const FlagSpec> flags) {
  std::string out;
  for (const auto& flag : flags) {
    out += ".TP\n" + flagTerm(flag) + "\n" + roffText(flag.help + defaultSuffix(flag));
    if (flag.required) out += roffText(" (required)");
    out += "\n";
  }
  return out;
}

std::string examplesSection(const std::vector<ManualExample>& examples) {
  std::string out = ".SH EXAMPLES\n";
  bool first = true;
  for (const auto& example : examples) {
    // A .PP goes between examples but not before the first; each command line sits in an indented
    // no-fill block so its spacing stays as typed.
    if (!first) out += ".PP\n";
    first = false;
    out += roffText(example.purpose) + "\n.PP\n.RS 4\n.nf\n" + roffText(example.commandLine) +
           "\n.fi\n.RE\n";
  }
  return out;
}

// The usage lines, one a line, the command's words in bold. A usage may hold several lines
// ("plyx import app <name:version:source> [flags]" and the form by id).
std::string synopsis(const Command& leaf) {
  std::string out;
  std::istringstream lines(leaf.useLine());
  std::string line;
  // Each line of the use line is trimmed of blanks and empty lines are skipped. Lines are
  // separated by .br, and a line that begins with the command's path has that path set in bold.
  while (std::getline(lines, line)) {
    line.erase(0, line.find_first_not_of(' '));
    line.erase(line.find_last_not_of(' ') + 1);
    if (line.empty()) continue;
    if (!out.empty()) out += ".br\n";
    const std::string path = leaf.path();
    out +=
        line.starts_with(path) ? bold(path) + roffText(line.substr(path.size())) : roffText(line);
    out += "\n";
  }
  return out;
}

// The sections are NAME, SYNOPSIS, DESCRIPTION (the short text again, plus aliases), OPTIONS with
// a "Global options" subsection when there are any, EXAMPLES found by the path below the root, and
// SEE ALSO back to plyx(1).
ManPage leafPage(const Command& leaf, const Manual& manual) {
  const std::string name = manPageName(leaf);
  const CommandSpec& spec = leaf.spec();
  std::ostringstream out;
  out << header(name, manual) << ".SH NAME\n"
      << roffText(name) << " \\- " << roffText(spec.shortText) << "\n"
      << ".SH SYNOPSIS\n";
  out << synopsis(leaf) << ".SH DESCRIPTION\n" << roffText(spec.shortText) << "\n";
  if (!spec.aliases.empty()) {
    std::string aliases;
    for (const auto& alias : spec.aliases) aliases += (aliases.empty() ? "" : ", ") + bold(alias);
    out << ".PP\nAliases: " << aliases << "\n";
  }
  out << ".SH OPTIONS\n" << flagEntries(leaf.flags());
  if (!leaf.globalFlags().empty()) {
    out << ".SS \"Global options\"\n" << flagEntries(leaf.globalFlags());
  }
  if (const auto found = manual.examples.find(pathBelowRoot(leaf));
      found != manual.examples.end()) {
    out << examplesSection(found->second);
  }
  out << ".SH SEE ALSO\n.BR plyx (1)\n";
  return {name + ".1", out.str()};
}

ManPage rootPage(const Command& root, const Manual& manual) {
  const std::string name = manPageName(root);
  const auto leaves = leafCommands(root);
  std::ostringstream out;
  out << header(name, manual) << ".SH NAME\n"
      << roffText(name) << " \\- " << roffText(root.spec().shortText) << "\n"
      << ".SH SYNOPSIS\n"
      << bold(root.path()) << " " << italic("command") << " [" << italic("arguments") << "] ["
      << italic("flags") << "]\n"
      << ".SH DESCRIPTION\n"
      << roffText(root.spec().shortText) << "\n";
  if (!manual.description.empty()) out << ".PP\n" << topicRoff(manual.description);
  out << ".SH COMMANDS\n";
  // Each leaf's entry ends with a bold cross-reference to its own page, named as manPageName gives
  // it.
  for (const auto* leaf : leaves) {
    out << ".TP\n"
        << bold(leaf->path()) << "\n"
        << roffText(leaf->spec().shortText) << " (" << bold(manPageName(*leaf)) << "(1))\n";
  }
  out << ".SH OPTIONS\n"
      << roffText("These flags apply to every command.") << "\n"
      << flagEntries(root.flags());
  for (const auto& section : manual.sections) {
    out << ".SH \"" << roffText(upperCase(section.title)) << "\"\n" << topicRoff(section.text);
    for (const auto& item : section.items) {
      out << ".TP\n" << bold(item.term) << "\n" << roffText(item.text) << "\n";
    }
  }
  out << ".SH SEE ALSO\n";
  for (std::size_t i = 0; i < leaves.size(); ++i) {
    // Every SEE ALSO entry but the last ends with a comma.
    out << ".BR " << roffText(manPageName(*leaves[i])) << " (1)"
        << (i + 1 < leaves.size() ? "," : "") << "\n";
  }
  return {name + ".1", out.str()};
}

}  // namespace

std::vector<const Command*> leafCommands(const Command& root) {
  std::vector<const Command*> leaves;
  forEachLeaf(root, [&](const Command& leaf) { leaves.push_back(&leaf); });
  return leaves;
}

std::string manPageName(const Command& node) {
  std::string name = node.path();
  // "plyx get job" becomes "plyx-get-job".
  std::replace(name.begin(), name.end(), ' ', '-');
  return name;
}

std::string roffText(std::string_view text) {
  std::string out;
  // lineStart is true at the beginning and after each newline. A "." or "'" there gets the
  // zero-width "\&" before it so that roff does not read the line as a request; ".hidden" becomes
  // "\&.hidden". A backslash becomes "\e" and a hyphen becomes "\-".
  bool lineStart = true;
  for (char c : text) {
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    lineStart = c == '\n';
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

std::vector<ManPage> manPages(const Command& root, const Manual& manual) {
  std::set<std::string> leafPaths;
  // The root page comes first, then one page per leaf. Leaf paths are collected while the pages
  // are built, and after that any example key outside them throws std::logic_error, so no pages
  // are returned at all.
  std::vector<ManPage> pages{rootPage(root, manual)};
  for (const auto* leaf : leafCommands(root)) {
    leafPaths.insert(pathBelowRoot(*leaf));
    pages.push_back(leafPage(*leaf, manual));
  }
  for (const auto& [path, examples] : manual.examples) {
    if (!leafPaths.contains(path)) {
      throw std::logic_error("the manual has examples of \"" + path + "\", which is no command");
    }
  }
  return pages;
}

}  // namespace plyx::cli
