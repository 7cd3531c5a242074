#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "platform/record_fields.h"

namespace plyx::platform {

// Records apps and workflows share, their keys and key order being the same in both.

/// One app or workflow of a project's list, as the list table shows it. The field table
/// comes in two parts so that an app's list entry can put its "timeout" between them.
struct ToolListItem {
  std::string Id;
  std::string Name;
  std::string Version;
  std::string Summary;
  std::string Description;
  std::vector<std::string> Labels;
  std::string CreateTime;
  std::string UpdateTime;
  std::string UserName;
  std::string SourceResourceId;
  std::string SourceProjectName;

  static constexpr auto leadingFields = std::tuple{
      field("id", &ToolListItem::Id),
      field("name", &ToolListItem::Name),
      field("version", &ToolListItem::Version),
      field("summary", &ToolListItem::Summary),
      field("description", &ToolListItem::Description),
      field("labels", &ToolListItem::Labels),
  };
  static constexpr auto trailingFields = std::tuple{
      field("create_time", &ToolListItem::CreateTime),
      field("update_time", &ToolListItem::UpdateTime),
      field("user_name", &ToolListItem::UserName),
      field("source_resource_id", &ToolListItem::SourceResourceId),
      field("source_project_name", &ToolListItem::SourceProjectName),
  };
  static constexpr auto fields = std::tuple_cat(leadingFields, trailingFields);
};

/// The answer to a created app or workflow: the id the platform gave it.
struct CreateToolResponse {
  std::string Id;

  static constexpr auto fields = std::tuple{field("id", &CreateToolResponse::Id)};
};

}  // namespace plyx::platform
