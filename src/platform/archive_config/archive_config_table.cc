#include "platform/archive_config/archive_config_table.h"

#include "platform/tab_table.h"

namespace plyx::platform {

std::string renderArchiveConfigTable(const ListArchiveConfigResponse& list) {
  using A = ArchiveConfig;
  static const std::vector<TabColumn<A>> columns = {
      growingColumn<A>("Region Id", 9, [](const A& a) { return a.RegionId; }),
      fixedColumn<A>("Current Region", 14,
                     [](const A& a) { return std::string(a.CurrentRegion ? "true" : "false"); }),
  };
  return renderTabTable(columns, list.Configs);
}

}  // namespace plyx::platform
