#pragma once

#include <string>

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

/// Copies a workflow of another project into the current one. `source` is
/// "<workflow id>:<project name>" or "<name>:<version>:<project name>"; the copy keeps the
/// source workflow's version and takes `rename`, or the source workflow's name when that is
/// empty. Returns the platform's answer, never empty, as it came, on purpose (see
/// renderWorkflowImport). Throws CommandError (CallError for the calls) with the message the
/// command shows: an answer outside the 2xx range is a failure ("failed to import workflow,
/// error code is ..."), and so is an empty one.
std::string importWorkflow(const runtime::Context& ctx, const std::string& source,
                           const std::string& rename);

/// What `import workflow` prints of the answer: the answer as formatJsonLine shows it.
std::string renderWorkflowImport(const std::string& answer);

}  // namespace plyx::platform
