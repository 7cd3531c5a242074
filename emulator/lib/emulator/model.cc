#include "emulator/model.h"

namespace emulator {

// Roles are scanned in order, and the first role that binds the user gives the answer.
std::string Project::roleOf(const std::string& userId) const {
  for (const auto& role : roles) {
    for (const auto& user : role.users) {
      if (user.id == userId) return role.roleType;
    }
  }
  return {};
}

}  // namespace emulator
