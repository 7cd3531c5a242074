#pragma once

#include <optional>
#include <string>

#include "emulator/backend.h"
#include "emulator/router.h"

namespace emulator {

/// GET of the project list and of one project's detail.
void registerProjectRoutes(Router& router, Backend& backend);

/// The project `projectId` when the caller is one of its members. Otherwise answers 404
/// (unknown project) or 403 (not a member) and returns nothing. For every project-scoped route.
std::optional<Project> findMemberProject(const Call& call, const Backend& backend,
                                         const std::string& projectId, httplib::Response& response);

}  // namespace emulator
