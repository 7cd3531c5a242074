#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/record_codec.h"
#include "platform/record_fields.h"
#include "platform/tool_records.h"

namespace plyx::platform {

// The records of an app definition, in the key order of the create request body: every key
// is sent, absent texts as "", absent lists (and an absent id) as null.

/// The app-level resource quota; every value is text ("0.5C", "2G", ...). Blank values take
/// the platform's defaults.
struct Resources {
  std::string CpuType;
  std::string Cpu;
  std::string Memory;
  std::string GpuType;
  std::string Gpu;

  static constexpr auto fields = FieldTable{
      field("cpu_type", &Resources::CpuType), field("cpu", &Resources::Cpu),
      field("memory", &Resources::Memory),    field("gpu_type", &Resources::GpuType),
      field("gpu", &Resources::Gpu),
  };
};

/// A typed parameter of an app, as its outputs are declared.
struct AppParameter {
  std::string Name;
  std::string Pattern;
  std::string Type;
  bool Required = false;
  std::string Description;
  std::optional<std::vector<std::string>> Enum;
  std::optional<std::vector<std::string>> Values;

  static constexpr auto fields = std::tuple{
      field("name", &AppParameter::Name),
      field("pattern", &AppParameter::Pattern),
      field("type", &AppParameter::Type),
      field("required", &AppParameter::Required),
      field("description", &AppParameter::Description),
      field("enum", &AppParameter::Enum),
      field("values", &AppParameter::Values),
  };
};

/// A typed output parameter of an app.
using AppOutputParameter = AppParameter;

/// A typed input parameter of an app: a parameter and, last, "concurrent".
struct AppInputParameter : AppParameter {
  std::string Concurrent;

  static constexpr auto fields = std::tuple_cat(
      AppParameter::fields, std::tuple{field("concurrent", &AppInputParameter::Concurrent)});
};

/// The content of an app definition file (under its "app" key), and the create request body.
struct AppYamlContent {
  std::optional<std::string> Id;
  std::string Name;
  std::string Version;
  std::string Summary;
  std::string Description;
  std::optional<std::vector<std::string>> Labels;
  std::string Image;
  std::optional<std::vector<std::string>> Commands;
  std::optional<std::vector<std::string>> NodeLabels;
  Resources Resource;
  std::optional<std::vector<AppInputParameter>> Inputs;
  std::optional<std::vector<AppOutputParameter>> Outputs;
  std::string SourceProjectName;

  static constexpr auto fields = FieldTable{
      field("id", &AppYamlContent::Id),
      field("name", &AppYamlContent::Name),
      field("version", &AppYamlContent::Version),
      field("summary", &AppYamlContent::Summary),
      field("description", &AppYamlContent::Description),
      field("labels", &AppYamlContent::Labels),
      field("image", &AppYamlContent::Image),
      field("commands", &AppYamlContent::Commands),
      field("node_labels", &AppYamlContent::NodeLabels),
      field("resources", &AppYamlContent::Resource),
      field("inputs", &AppYamlContent::Inputs),
      field("outputs", &AppYamlContent::Outputs),
      field("source_project_name", &AppYamlContent::SourceProjectName),
  };
};

/// One app of the project's app list: a list entry with the app's "timeout".
struct AppListContent : ToolListItem {
  std::string Timeout;

  static constexpr auto fields = std::tuple_cat(
      leadingFields, std::tuple{field("timeout", &AppListContent::Timeout)}, trailingFields);
};

/// The project's app list; "count" is the platform's total.
struct GetAppListResponse {
  std::vector<AppListContent> Apps;
  std::int64_t Count = 0;

  static constexpr auto fields = FieldTable{field("apps", &GetAppListResponse::Apps),
                                            field("count", &GetAppListResponse::Count)};
};

/// One app to copy in an import.
struct ImportAppReq {
  std::string DestinationAppName;
  std::string DestinationAppVersion;
  std::string SourceAppId;

  static constexpr auto fields = FieldTable{
      field("destination_app_name", &ImportAppReq::DestinationAppName),
      field("destination_app_version", &ImportAppReq::DestinationAppVersion),
      field("source_app_id", &ImportAppReq::SourceAppId),
  };
};

/// Body of an import of apps from another project into the current one.
struct ImportAppsReq {
  std::string SourceProjectId;
  std::vector<ImportAppReq> ImportApps;

  static constexpr auto fields = FieldTable{
      field("source_project_id", &ImportAppsReq::SourceProjectId),
      field("import_apps", &ImportAppsReq::ImportApps),
  };
};

/// An app definition file: the definition under the key "app".
struct AppYaml {
  AppYamlContent App;

  static constexpr auto fields = FieldTable{field("app", &AppYaml::App)};
};

}  // namespace plyx::platform
