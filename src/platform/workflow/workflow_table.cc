/*
 * Workflow lists reuse the shared tool-list table and the shared label filter.
 */
#include "platform/workflow/workflow_table.h"

#include "platform/tool_table.h"

namespace plyx::platform {

std::string renderWorkflowTable(const GetWorkflowListResponse& list,
                                const std::string& currentProject, const std::string& labelFilter) {
  return renderToolTable(list.Workflows, currentProject, labelFilter);
}

GetWorkflowListResponse filterWorkflowsByLabel(GetWorkflowListResponse list,
                                               const std::string& labelFilter) {
  // The workflow vector is moved through the filter. Count is kept as the platform sent it, so it
  // may exceed the filtered length.
  list.Workflows = itemsWithWantedLabel(std::move(list.Workflows), labelFilter);
  return list;
}

}  // namespace plyx::platform
