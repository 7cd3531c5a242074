#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "platform/named_reference.h"

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

/// A workflow named on the command line: its id, or "<name>:<version>[:<source project>]"
/// (see NamedReference).
using WorkflowReference = NamedReference;

/// Splits `text` into a workflow reference, the source project defaulting to
/// `currentProject`; nothing for a count of ":" parts other than one, two or three.
inline std::optional<WorkflowReference> parseWorkflowReference(const std::string& text,
                                                               const std::string& currentProject) {
  return parseNamedReference(text, currentProject);
}

/// No workflow of the project matches a name reference. what() is "failed to get any
/// workflow using the parameter <name>:<version>:<source> " (with its trailing blank).
class WorkflowNotFound : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The id of the first workflow of the project `projectId` with the reference's name and
/// version that came from its source project, or that was made there (no source project)
/// when the source project is `projectName`, the name of the project searched. Throws
/// WorkflowNotFound or CallError.
std::string GetWorkflowIdByNameVersionAndSrcProjectName(const runtime::Context& ctx,
                                                        const std::string& projectId,
                                                        const std::string& projectName,
                                                        const WorkflowReference& reference);

/// The id of the workflow a reference names in the current project: the id form as it is,
/// the name forms resolved. Throws WorkflowNotFound or CallError.
std::string resolveWorkflowId(const runtime::Context& ctx, const WorkflowReference& reference);

}  // namespace plyx::platform
