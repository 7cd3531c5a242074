#pragma once

#include <stdexcept>
#include <string>
#include <utility>

#include "platform/project/project_records.h"

namespace plyx::config {
struct UserConfig;
}
namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

/// A lookup that failed; the caller wraps the message in its own.
class LookupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// One project's detail as the platform sent it, re-indented with two blanks per level. It is
/// passed through on purpose: the table form of `get project` prints it as it came.
struct ProjectDetailAnswer {
  std::string body;

  /// The detail decoded, for the forms for scripts. Throws CallError "unmarshal project
  /// detail failed, <cause>".
  ProjectDetailResponse record() const;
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

/// The detail of the project `projectId`. Throws LookupError.
ProjectDetailAnswer requestProjectDetailById(const runtime::Context& ctx,
                                             const std::string& projectId);

/// The detail of the first project named `projectName`. Throws LookupError.
ProjectDetailAnswer requestProjectDetail(const runtime::Context& ctx,
                                         const std::string& projectName);

/// The id of the first project named `projectName`, which must be active. Throws LookupError.
std::string getActiveProjectIdByName(const runtime::Context& ctx, const std::string& projectName);
std::string activeProjectIdIn(const std::string& projectName, const ProjectListResponse& list);

/// The first entry of the project list named exactly `projectName`, whatever its status.
/// Ends the command when the user has no such project.
ProjectList getProjectInfoByProjectName(const runtime::Context& ctx,
                                        const std::string& projectName);

/// Makes a project current: the three settings change together in one locked, atomic
/// rewrite of the settings file, or not at all, in the section the run's settings write to
/// (its profile's, or "common"). Throws on failure.
void updateCurrentInfo(const config::UserConfig& settings, const std::string& projectId,
                       const std::string& projectName, const std::string& projectPath);

}  // namespace plyx::platform
