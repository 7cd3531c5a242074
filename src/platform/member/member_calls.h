#pragma once

#include <string>

#include "platform/member/member_records.h"

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

// Error style: every call here throws CallError with the message the command returns to the
// shell.

/// The platform's user list.
ListUsersResponse listUsers(const runtime::Context& ctx);

/// The id of the first user of the platform's user list named exactly `userName`.
std::string getUserIdByUserName(const runtime::Context& ctx, const std::string& userName);

/// Binds the user to the project in `role`, whether the user is a member already or not.
void sendUpdateOrAddMemberRequest(const runtime::Context& ctx, const std::string& projectId,
                                  const std::string& userId, const std::string& role);

/// Unbinds the user from the project.
void removeProjectMember(const runtime::Context& ctx, const std::string& projectId,
                         const std::string& userId);

}  // namespace plyx::platform
