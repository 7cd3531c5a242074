#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace plyx::cli {

class Command;

/// One example of a command's manual page: what it does, then the line to type.
struct ManualExample {
  std::string purpose;
  std::string commandLine;
};

/// A term of a section and what it stands for ("~/.plyx/config.ini", "the settings").
struct ManualItem {
  std::string term;
  std::string text;
};

/// A section of the program's own page, its text in the form of a help topic: lines of
/// running text, blank lines between paragraphs, and indented lines (tables, lists) that are
/// kept as they are laid out; then its items, each term set in bold above its text.
struct ManualSection {
  std::string title;
  std::string text;
  std::vector<ManualItem> items;
};

/// What the manual says beyond the command declarations.
struct Manual {
  std::string version;
  /// Running text of the program's page after its short text.
  std::string description;
  /// Sections of the program's page after its options (ENVIRONMENT, EXIT STATUS, FILES).
  std::vector<ManualSection> sections;
  /// Examples by command path below the root ("get job"). A path that names no leaf is an
  /// error of the manual, so a renamed command cannot silently lose its examples.
  std::map<std::string, std::vector<ManualExample>> examples;
};

struct ManPage {
  std::string fileName;  ///< "plyx-get-job.1"
  std::string text;      ///< roff, man macros
};

/// The leaves of the tree, in the order help lists them: every command a user can run.
std::vector<const Command*> leafCommands(const Command& root);

/// The page name of a node: its path joined by dashes ("plyx-get-job").
std::string manPageName(const Command& node);

/// Text made safe for roff: backslashes and hyphens escaped, a line that would start with a
/// control character ("." or "'") protected. Font changes are added around it by the caller.
std::string roffText(std::string_view text);

/// The program's page (section 1) and one page per leaf, generated from the same declarations
/// as help and completion. Throws std::logic_error when an example names no leaf.
std::vector<ManPage> manPages(const Command& root, const Manual& manual);

}  // namespace plyx::cli
