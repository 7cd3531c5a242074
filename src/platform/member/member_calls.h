#pragma once

#include <string>

#include "platform/member/member_records.h"

namespace plyx::platform {

// Error style: every call here logs its failure and throws cli::CommandError with the message
// the command returns to the shell.

/// The platform's user list.
ListUsersRsp listUsers();

/// The id of the first user of the platform's user list named exactly `userName`.
std::string getUserIdByUserName(const std::string& userName);

/// Binds the user to the project in `role`, whether the user is a member already or not.
void sendUpdateOrAddMemberRequest(const std::string& projectId, const std::string& userId,
                                  const std::string& role);

/// Unbinds the user from the project.
void removeProjectMember(const std::string& projectId, const std::string& userId);

}  // namespace plyx::platform
