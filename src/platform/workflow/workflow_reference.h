#pragma once

#include <string>

#include "platform/named_reference.h"

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

/// A workflow named on the command line: its id, or "<name>:<version>[:<source project>]"
/// (see NamedReference).
using WorkflowReference = NamedReference;

/// No workflow of the project matches a name reference. what() is "failed to get any
/// workflow using the parameter <name>:<version>:<source> " (with its trailing blank).
using WorkflowNotFound = NamedItemNotFound;

/// The id of the first workflow of the project `projectId` with the reference's name and
/// version that came from its source project, or that was made there (no source project)
/// when the source project is `projectName`, the name of the project searched. Throws
/// WorkflowNotFound or CallError.
std::string getWorkflowIdByNameVersionAndSrcProjectName(const runtime::Context& ctx,
                                                        const std::string& projectId,
                                                        const std::string& projectName,
                                                        const WorkflowReference& reference);

/// The id of the workflow a reference names in the current project: the id form as it is,
/// the name forms resolved. Throws WorkflowNotFound or CallError.
std::string resolveWorkflowId(const runtime::Context& ctx, const WorkflowReference& reference);

}  // namespace plyx::platform
