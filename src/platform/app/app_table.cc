/*
 * Adapts the shared tool-list table and label filter to the app list. Both functions hand the Apps
 * entries to the generic helpers.
 */
#include "platform/app/app_table.h"

#include "platform/tool_table.h"

namespace plyx::platform {

std::string renderAppTable(const GetAppListResponse& list, const std::string& currentProject,
                           const std::string& labelFilter) {
  return renderToolTable(list.Apps, currentProject, labelFilter);
}

GetAppListResponse filterAppsByLabel(GetAppListResponse list, const std::string& labelFilter) {
  // Only the entries are filtered. Count keeps the platform's total.
  list.Apps = itemsWithWantedLabel(std::move(list.Apps), labelFilter);
  return list;
}

}  // namespace plyx::platform
