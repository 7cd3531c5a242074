#pragma once

#include <string>

#include "platform/workflow/workflow_records.h"

namespace plyx::platform {

/// The workflow list as `get workflow` prints it, in the columns of the app list: widths
/// measured over every workflow, lines only for the workflows carrying one of the labels of
/// `labelFilter` (";"-separated; empty shows every workflow).
std::string renderWorkflowTable(const GetWorkflowListResponse& list,
                                const std::string& currentProject, const std::string& labelFilter);

/// The list with only the workflows the table shows for `labelFilter`.
GetWorkflowListResponse filterWorkflowsByLabel(GetWorkflowListResponse list,
                                               const std::string& labelFilter);

}  // namespace plyx::platform
