#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_spec.h"

namespace plyx::cli {

/// One node of the command tree. Built once from its CommandSpec; the tree owns its children.
class Command {
 public:
  explicit Command(CommandSpec spec);

  const CommandSpec& spec() const { return spec_; }
  /// The command word: the first word of the usage line.
  std::string word() const;
  /// Words from the root, e.g. "plyx get job".
  std::string path() const;
  /// The path of the parent followed by this node's usage line, e.g. "plyx get job <job-id>
  /// [flags]".
  std::string useLine() const;

  const Command* parent() const { return parent_; }
  bool isGroup() const { return !children_.empty(); }
  bool isRoot() const { return parent_ == nullptr; }
  const std::vector<std::unique_ptr<Command>>& children() const { return children_; }
  /// Children sorted by word, as help and suggestions list them.
  std::vector<const Command*> sortedChildren() const;

  Command& addChild(CommandSpec spec);
  /// The child whose word or alias is `word`, or null.
  const Command* findChild(std::string_view word) const;
  /// The node at a path of canonical words below this one ("get job"), or null.
  Command* findPath(std::string_view path);

  /// Every flag the node accepts: its own, then --project where marked, then -h/--help.
  /// (The CommandSpec's own list is moved here when the node is built, and is empty afterwards.)
  const std::vector<FlagSpec>& flags() const { return flags_; }
  /// A flag of this node, or else one of the root's global flags.
  const FlagSpec* findFlag(std::string_view name) const;
  const FlagSpec* findShorthand(char c) const;

  /// The flags every node below the root accepts besides its own: the root's declared flags
  /// (--debug). Listed in the root's help only, so the usage of each command stays short.
  std::span<const FlagSpec> globalFlags() const;

  /// Supplies the default shown for the shared --project flag (the current project name).
  void setProjectDefault(const std::string& value);

  /// The root of the tree this node belongs to.
  const Command& root() const;
  /// Set on the root: what needsCurrentProject and needsToken do.
  void setRequirements(Requirements requirements) { requirements_ = std::move(requirements); }
  const Requirements& requirements() const { return requirements_; }

 private:
  void rebuildFlags();

  CommandSpec spec_;
  Command* parent_ = nullptr;
  std::vector<std::unique_ptr<Command>> children_;
  std::vector<FlagSpec> flags_;
  std::size_t declaredFlags_ = 0;  ///< the first flags_, those the CommandSpec declared
  Requirements requirements_;
};

/// Help text of the shared --project flag; carried by every leaf marked with projectFlag.
inline constexpr const char* kProjectFlagHelp = "Sets the current project name.";

}  // namespace plyx::cli
