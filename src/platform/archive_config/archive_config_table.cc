/*
 * Renders the archive configurations as a tabbed two-column table that is built once on first use.
 */
#include "platform/archive_config/archive_config_table.h"

#include "platform/list_table.h"

namespace plyx::platform {

std::string renderArchiveConfigTable(const ListArchiveConfigResponse& list) {
  using A = ArchiveConfig;
  static const ListTable<A> table{
      TableLayout::Tabbed,
      {
          {"Region Id", 9, Sizing::Grows, [](const A& a) { return a.RegionId; }},
          {"Current Region", 14, Sizing::Fixed,
           [](const A& a) { return std::string(a.CurrentRegion ? "true" : "false"); }},
      },
  };
  return renderTable(table, list.Configs);
}

}  // namespace plyx::platform
