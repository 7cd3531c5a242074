#include "platform/app/app_table.h"

#include <algorithm>

#include "platform/key_value_args.h"
#include "platform/list_table.h"
#include "platform/time_format.h"

namespace plyx::platform {
namespace {

std::string joinedLabels(const AppListContent& app) {
  std::string joined;
  for (const auto& label : app.Labels) joined += (joined.empty() ? "" : ",") + label;
  return joined;
}

bool carriesWantedLabel(const AppListContent& app, const std::string& labelFilter,
                        const std::vector<std::string>& wanted) {
  if (labelFilter.empty()) return true;
  return std::any_of(app.Labels.begin(), app.Labels.end(), [&](const std::string& label) {
    return std::find(wanted.begin(), wanted.end(), label) != wanted.end();
  });
}

}  // namespace

std::string renderAppTable(const GetAppListResp& list, const std::string& currentProject,
                           const std::string& labelFilter) {
  using A = AppListContent;
  const ListTable<A> table{
      TableLayout::Padded,
      {
          {"id", 2, Sizing::Grows, [](const A& a) { return a.Id; }},
          {"name", 4, Sizing::Grows, [](const A& a) { return a.Name; }},
          {"version", 7, Sizing::Grows, [](const A& a) { return a.Version; }},
          {"label", 5, Sizing::Grows, joinedLabels},
          // Measured by the raw value: an app made here has none, but shows the project.
          {"source_kestrune_project_name", 28, Sizing::Grows,
           [&](const A& a) { return a.SourceProjectName.empty() ? currentProject : a.SourceProjectName; },
           [](const A& a) { return a.SourceProjectName; }},
          {"user_name", 9, Sizing::Grows, [](const A& a) { return a.UserName; }},
          {"create_time", 22, Sizing::Fixed, [](const A& a) { return transferToLocalTime(a.CreateTime); }},
          {"update_time", 22, Sizing::Fixed, [](const A& a) { return transferToLocalTime(a.UpdateTime); }},
      },
      [](std::vector<std::size_t>& widths) { widths[5] += 1; },
  };
  const std::vector<std::string> wanted = getSpiltList(labelFilter);
  return renderTable<A>(table, list.Apps,
                        [&](const A& a) { return carriesWantedLabel(a, labelFilter, wanted); });
}

GetAppListResp filterAppsByLabel(GetAppListResp list, const std::string& labelFilter) {
  const std::vector<std::string> wanted = getSpiltList(labelFilter);
  std::erase_if(list.Apps, [&](const AppListContent& app) {
    return !carriesWantedLabel(app, labelFilter, wanted);
  });
  return list;
}

}  // namespace plyx::platform
