#pragma once

#include <optional>
#include <string>

#include "platform/project/project_change_records.h"
#include "platform/project/project_records.h"

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

// Error style: every call here throws CallError with the message the command returns to the
// shell.

/// Creates a project and returns the id the platform gave it.
std::string createProject(const runtime::Context& ctx, const CreateProjectReq& request);

/// Changes the members of `request` that are not empty on the project `projectId`.
void updateProject(const runtime::Context& ctx, const std::string& projectId,
                   const UpdateProjectReq& request);

/// Removes the project at once instead of leaving it in the platform's grace period.
void deleteProjectNow(const runtime::Context& ctx, const std::string& projectId);

/// Makes another member of the project its owner.
void transferProject(const runtime::Context& ctx, const std::string& projectId,
                     const TransferProjectReq& request);

/// The id of the first user bound to any role of the project (roles in order, then users in
/// order) whose name is exactly `userName`; nothing when the user is no member.
std::optional<std::string> findMemberId(const ProjectDetailResponse& detail,
                                        const std::string& userName);

}  // namespace plyx::platform
