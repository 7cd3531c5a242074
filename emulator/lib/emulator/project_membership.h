#pragma once

#include <string>

#include "emulator/model.h"

namespace emulator {

/// Removes the user from every role of the project, drops roles left without users, and
/// returns the role the user held (empty when none).
std::string unbindUser(Project& project, const std::string& userId);

/// Adds the user to the role `roleType`, creating the role at the end when it is new.
void bindUser(Project& project, const std::string& roleType, const BoundUser& user);

/// Puts each of the two users in the other's place in every role, keeping the role order.
void swapUsers(Project& project, const BoundUser& first, const BoundUser& second);

}  // namespace emulator
