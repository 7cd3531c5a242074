#include "platform/project/project_table.h"

#include "platform/file_size.h"
#include "platform/list_table.h"
#include "platform/time_format.h"

namespace plyx::platform {

std::string renderProjectTable(const ProjectListResponse& list) {
  using P = ProjectList;
  static const std::vector<Column<P>> columns = {
      {"Project Name", 12, true, [](const P& p) { return p.ProjectName; }},
      {"Project Id", 10, true, [](const P& p) { return p.ProjectId; }},
      {"Owner", 5, true, [](const P& p) { return p.Owner; }},
      {"Role", 4, true, [](const P& p) { return p.Role; }},
      {"Status", 6, true, [](const P& p) { return p.Status; }},
      {"Size", 10, false, [](const P& p) { return formatFileSize(p.Size); }},
      {"Created", 22, false, [](const P& p) { return transferToLocalTime(p.CreateTime); }},
      {"Modified", 22, false, [](const P& p) { return transferToLocalTime(p.UpdateTime); }},
  };
  return renderPaddedTable(columns, list.List);
}

}  // namespace plyx::platform
