/*
 * Edits a project's role list in place: unbindUser removes a user, bindUser adds one to a role,
 * and swapUsers exchanges two users. Each role holds a role type and its bound users, and after
 * unbindUser no role in the list is left empty.
 */
#include "emulator/project_membership.h"

#include <algorithm>

namespace emulator {

std::string unbindUser(Project& project, const std::string& userId) {
  std::string held;
  for (auto& role : project.roles) {
    const auto removed =
        std::erase_if(role.users, [&](const BoundUser& user) { return user.id == userId; });
    // When the user appears in several roles, the first one in list order is the one reported.
    if (removed > 0 && held.empty()) held = role.roleType;
  }
  // Empty roles are erased after the loop so the loop above is not invalidated while it runs.
  std::erase_if(project.roles, [](const ProjectRole& role) { return role.users.empty(); });
  return held;
}

void bindUser(Project& project, const std::string& roleType, const BoundUser& user) {
  const auto it = std::find_if(project.roles.begin(), project.roles.end(),
                               [&](const ProjectRole& role) { return role.roleType == roleType; });
  if (it == project.roles.end()) {
    project.roles.push_back({roleType, {user}});
  } else {
    it->users.push_back(user);
  }
}

void swapUsers(Project& project, const BoundUser& first, const BoundUser& second) {
  for (auto& role : project.roles) {
    for (auto& user : role.users) {
      // The else keeps an entry just set to second from being swapped straight back to first.
      if (user.id == first.id) {
        user = second;
      } else if (user.id == second.id) {
        user = first;
      }
    }
  }
}

}  // namespace emulator
