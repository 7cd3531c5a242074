/*
 * Builds and queries the command tree. Each node moves its spec's flags into its own list and
 * appends the shared --project and -h/--help flags. addChild links each child to its parent.
 * Lookups go by the command word, which is the usage line up to its first blank, and fall back to
 * aliases. Flag lookups search the node's own flags before the root's declared flags. Paths are
 * built by walking parent pointers up to the root.
 */
#include "cli/command.h"

#include <algorithm>

namespace plyx::cli {

Command::Command(CommandSpec spec) : spec_(std::move(spec)) {
  rebuildFlags();
}

// With no blank in the usage line, find returns npos and substr yields the whole line.
std::string Command::word() const {
  const auto end = spec_.use.find(' ');
  return spec_.use.substr(0, end);
}

std::string Command::path() const {
  return parent_ ? parent_->path() + " " + word() : word();
}

std::string Command::useLine() const {
  return parent_ ? parent_->path() + " " + spec_.use : spec_.use;
}

// stable_sort keeps declaration order among children whose words compare equal.
std::vector<const Command*> Command::sortedChildren() const {
  std::vector<const Command*> out;
  for (const auto& child : children_) out.push_back(child.get());
  std::stable_sort(out.begin(), out.end(),
                   [](const Command* a, const Command* b) { return a->word() < b->word(); });
  return out;
}

Command& Command::addChild(CommandSpec spec) {
  // Children are held by unique_ptr, so a node's address stays fixed when children_ grows and the
  // parent_ pointers of its own children stay valid.
  children_.push_back(std::make_unique<Command>(std::move(spec)));
  children_.back()->parent_ = this;
  return *children_.back();
}

// Every child's word is tried before any alias, so a word beats another child's identical alias.
const Command* Command::findChild(std::string_view word) const {
  for (const auto& child : children_) {
    if (child->word() == word) return child.get();
  }
  for (const auto& child : children_) {
    const auto& aliases = child->spec_.aliases;
    if (std::find(aliases.begin(), aliases.end(), word) != aliases.end()) return child.get();
  }
  return nullptr;
}

// One word is consumed per step. An unknown word makes node null, which ends the loop and returns
// null. An empty path returns this node.
Command* Command::findPath(std::string_view path) {
  Command* node = this;
  while (!path.empty() && node != nullptr) {
    const auto space = path.find(' ');
    const auto word = path.substr(0, space);
    node = const_cast<Command*>(node->findChild(word));
    path = space == std::string_view::npos ? std::string_view{} : path.substr(space + 1);
  }
  return node;
}

const FlagSpec* Command::findFlag(std::string_view name) const {
  for (const auto& flag : flags_) {
    if (flag.name == name) return &flag;
  }
  for (const auto& flag : globalFlags()) {
    if (flag.name == name) return &flag;
  }
  return nullptr;
}

const FlagSpec* Command::findShorthand(char c) const {
  for (const auto& flag : flags_) {
    if (flag.shorthand != 0 && flag.shorthand == c) return &flag;
  }
  for (const auto& flag : globalFlags()) {
    if (flag.shorthand != 0 && flag.shorthand == c) return &flag;
  }
  return nullptr;
}

// The root answers with nothing, so findFlag does not search its flags twice. Below it, only the
// first declaredFlags_ root flags count, which leaves out the root's appended --help.
std::span<const FlagSpec> Command::globalFlags() const {
  if (isRoot()) return {};
  const Command& top = root();
  return {top.flags_.data(), top.declaredFlags_};
}

// Only a node marked projectFlag changes, and then every flag of it named project.
void Command::setProjectDefault(const std::string& value) {
  for (auto& flag : flags_) {
    if (spec_.projectFlag && flag.name == "project") flag.defaultValue = value;
  }
}

void Command::rebuildFlags() {
  // The declared flags move, not copy: the tree is built on every run.
  flags_ = std::move(spec_.flags);
  // A moved-from vector is valid but unspecified, so it is emptied explicitly to keep spec().flags
  // empty.
  spec_.flags.clear();
  // Recorded before anything is appended, so globalFlags can span exactly the declared flags.
  declaredFlags_ = flags_.size();
  // Room for the two flags that may be appended below.
  flags_.reserve(declaredFlags_ + 2);
  if (spec_.projectFlag) {
    flags_.push_back(stringFlag("project", 0, "", kProjectFlagHelp));
    flags_.back().values = namesOf(NameKind::kProject);
  }
  flags_.push_back(boolFlag("help", 'h', false, "help for " + word()));
}

const Command& Command::root() const {
  const Command* node = this;
  while (!node->isRoot()) node = node->parent();
  return *node;
}

}  // namespace plyx::cli
