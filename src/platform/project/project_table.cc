/*
 * Prints the project list as a padded table with one row per project in list order. Name, id,
 * owner, role and status widen with their content, starting at their header's length. Size,
 * created and modified keep fixed widths, showing a formatted size and local times.
 */
#include "platform/project/project_table.h"

#include "platform/file_size.h"
#include "platform/list_table.h"
#include "platform/time_format.h"

namespace plyx::platform {

void printProjectTable(std::ostream& out, const ProjectListResponse& list) {
  using P = ProjectList;
  // Static, so the table is built on the first call and reused. This is sound because none of its
  // lambdas capture anything.
  static const ListTable<P> table{
      TableLayout::Padded,
      {
          {"Project Name", 12, Sizing::Grows, [](const P& p) { return p.ProjectName; }},
          {"Project Id", 10, Sizing::Grows, [](const P& p) { return p.ProjectId; }},
          {"Owner", 5, Sizing::Grows, [](const P& p) { return p.Owner; }},
          {"Role", 4, Sizing::Grows, [](const P& p) { return p.Role; }},
          {"Status", 6, Sizing::Grows, [](const P& p) { return p.Status; }},
          {"Size", 10, Sizing::Fixed, [](const P& p) { return formatFileSize(p.Size); }},
          {"Created", 22, Sizing::Fixed,
           [](const P& p) { return transferToLocalTime(p.CreateTime); }},
          {"Modified", 22, Sizing::Fixed,
           [](const P& p) { return transferToLocalTime(p.UpdateTime); }},
      },
  };
  // printTable writes to `out` rather than building one string, so a long list is not held twice
  // in memory.
  printTable(out, table, list.List);
}

}  // namespace plyx::platform
