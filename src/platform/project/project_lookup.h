#pragma once

#include <stdexcept>
#include <string>
#include <utility>

#include "platform/project/project_records.h"

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

/// A lookup that failed; the caller wraps the message in its own.
class LookupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The project list (empty id) or one project's detail, re-indented with two blanks per
/// level. Throws LookupError.
std::string getProjectListOrDetail(const runtime::Context& ctx, const std::string& projectId,
                                   bool wantBucket, bool wantNamespace);

/// The decoded project list; ends the command on failure.
ProjectListResponse getProjectListResponse(const runtime::Context& ctx);

/// One project's detail body and record; ends the command on failure.
std::pair<std::string, ProjectDetailResponse> getSpecifiedProject(const runtime::Context& ctx,
                                                                  const std::string& projectId,
                                                                  bool wantBucket,
                                                                  bool wantNamespace);

/// The detail body of the first project named `projectName`. Throws LookupError.
std::string requestProjectDetail(const runtime::Context& ctx, const std::string& projectName);

/// The id of the first project named `projectName`, which must be active. Throws LookupError.
std::string GetProjectIdByName(const runtime::Context& ctx, const std::string& projectName);
std::string GetProjectIdByProjectResponse(const std::string& projectName,
                                          const ProjectListResponse& list);

/// The first entry of the project list named exactly `projectName`, whatever its status.
/// Ends the command when the user has no such project.
ProjectList getProjectInfoByProjectName(const runtime::Context& ctx,
                                        const std::string& projectName);

/// Makes a project current: the three settings change together in one locked, atomic
/// rewrite of the settings file, or not at all. Throws on failure.
void updateCurrentInfo(const std::string& projectId, const std::string& projectName,
                       const std::string& projectPath);

}  // namespace plyx::platform
