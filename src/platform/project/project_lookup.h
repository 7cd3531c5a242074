#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/project/project_records.h"

namespace plyx::platform {

/// A lookup that failed; the caller wraps the message in its own.
class LookupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// "https://<platform host>/v1/<platform id>/kestrune-projects". Ends the command when the
/// region or the endpoint setting is not usable.
std::string projectUrl();

/// "https://<platform host>/v1/<platform id>/", the root of the platform-wide resources such
/// as the user list. Ends the command like projectUrl.
std::string platformUrl();

/// The base address of one project's resources. Ends the command with "please switch to a
/// project first" when no project is current, whatever id is given.
std::string getWorkflowAddr(const std::string& projectId);

/// The project list (empty id) or one project's detail, re-indented with two blanks per
/// level. Throws LookupError.
std::string getProjectListOrDetail(const std::string& projectId, bool wantBucket,
                                   bool wantNamespace);

/// The decoded project list; ends the command on failure.
ProjectListResponse getProjectListResponse();

/// One project's detail body and record; ends the command on failure.
std::pair<std::string, ProjectDetailResponse> getSpecifiedProject(const std::string& projectId,
                                                                  bool wantBucket,
                                                                  bool wantNamespace);

/// The detail body of the first project named `projectName`. Throws LookupError.
std::string requestProjectDetail(const std::string& projectName);

/// The id of the first project named `projectName`, which must be active. Throws LookupError.
std::string GetProjectIdByName(const std::string& projectName);
std::string GetProjectIdByProjectResponse(const std::string& projectName,
                                          const ProjectListResponse& list);

/// The first entry of the project list named exactly `projectName`, whatever its status.
/// Ends the command when the user has no such project.
ProjectList getProjectInfoByProjectName(const std::string& projectName);

/// Makes a project current: the three settings change together in one locked, atomic
/// rewrite of the settings file, or not at all. Throws on failure.
void updateCurrentInfo(const std::string& projectId, const std::string& projectName,
                       const std::string& projectPath);

/// Why a local input file cannot be used, or nothing when it can.
std::optional<std::string> validateFile(const std::string& path);

}  // namespace plyx::platform
