#include "commands/command_specs.h"

namespace plyx::commands {

using cli::stringFlag;

namespace {

constexpr const char* kMemberUse = "member <member-name> [flags]";

/// The member commands name their project with an own flag (with a short form), not with
/// the shared --project flag, and resolve it themselves.
cli::FlagSpec memberProjectFlag(const char* help) {
  return stringFlag("project", 'p', "", help);
}

}  // namespace

std::vector<cli::CommandSpec> memberCommands() {
  return {
      {.parent = "add",
       .use = kMemberUse,
       .shortText = "add a member to project",
       .args = cli::exactArgs(1),
       .flags = {memberProjectFlag("the name of the project which you want to add member"),
                 stringFlag("role", 'r', "", "the role of the member", true)}},
      {.parent = "edit",
       .use = kMemberUse,
       .shortText = "modify the role of a member in the project",
       .args = cli::exactArgs(1),
       .flags = {memberProjectFlag("the name of the project which you want to edit member role"),
                 stringFlag("role", 'r', "", "the new role of the member", true)}},
      {.parent = "delete",
       .use = kMemberUse,
       .shortText = "delete a member of project",
       .args = cli::exactArgs(1),
       .flags = {memberProjectFlag("the name of the project which you want to delete member")}},
  };
}

}  // namespace plyx::commands
