#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/record_codec.h"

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

/// A typed input parameter of an app.
struct AppInputParameter {
  std::string Name;
  std::string Pattern;
  std::string Type;
  bool Required = false;
  std::string Description;
  std::optional<std::vector<std::string>> Enum;
  std::optional<std::vector<std::string>> Values;
  std::string Concurrent;

  static constexpr auto fields = FieldTable{
      field("name", &AppInputParameter::Name),
      field("pattern", &AppInputParameter::Pattern),
      field("type", &AppInputParameter::Type),
      field("required", &AppInputParameter::Required),
      field("description", &AppInputParameter::Description),
      field("enum", &AppInputParameter::Enum),
      field("values", &AppInputParameter::Values),
      field("concurrent", &AppInputParameter::Concurrent),
  };
};

/// A typed output parameter of an app: an input parameter without "concurrent".
struct AppOutputParameter {
  std::string Name;
  std::string Pattern;
  std::string Type;
  bool Required = false;
  std::string Description;
  std::optional<std::vector<std::string>> Enum;
  std::optional<std::vector<std::string>> Values;

  static constexpr auto fields = FieldTable{
      field("name", &AppOutputParameter::Name),
      field("pattern", &AppOutputParameter::Pattern),
      field("type", &AppOutputParameter::Type),
      field("required", &AppOutputParameter::Required),
      field("description", &AppOutputParameter::Description),
      field("enum", &AppOutputParameter::Enum),
      field("values", &AppOutputParameter::Values),
  };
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

/// One app of the project's app list.
struct AppListContent {
  std::string Id;
  std::string Name;
  std::string Version;
  std::string Summary;
  std::string Description;
  std::vector<std::string> Labels;
  std::string Timeout;
  std::string CreateTime;
  std::string UpdateTime;
  std::string UserName;
  std::string SourceResourceId;
  std::string SourceProjectName;

  static constexpr auto fields = FieldTable{
      field("id", &AppListContent::Id),
      field("name", &AppListContent::Name),
      field("version", &AppListContent::Version),
      field("summary", &AppListContent::Summary),
      field("description", &AppListContent::Description),
      field("labels", &AppListContent::Labels),
      field("timeout", &AppListContent::Timeout),
      field("create_time", &AppListContent::CreateTime),
      field("update_time", &AppListContent::UpdateTime),
      field("user_name", &AppListContent::UserName),
      field("source_resource_id", &AppListContent::SourceResourceId),
      field("source_project_name", &AppListContent::SourceProjectName),
  };
};

/// The project's app list; "count" is the platform's total.
struct GetAppListResp {
  std::vector<AppListContent> Apps;
  std::int64_t Count = 0;

  static constexpr auto fields = FieldTable{field("apps", &GetAppListResp::Apps),
                                            field("count", &GetAppListResp::Count)};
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

/// The answer to a created app.
struct CreateAppResp {
  std::string Id;

  static constexpr auto fields = FieldTable{field("id", &CreateAppResp::Id)};
};

// Compiled once, in app_record_codecs.cc (see platform/record_codec.h).
extern template struct RecordCodec<AppYaml>;
extern template struct RecordCodec<AppYamlContent>;
extern template struct RecordCodec<GetAppListResp>;
extern template void RecordCodec<AppYamlContent, DefinitionDecoding>::decode(
    const nlohmann::json& value, AppYamlContent& record);

}  // namespace plyx::platform
