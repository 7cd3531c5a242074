#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/record_fields.h"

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

  static constexpr auto fields = std::tuple{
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

  static constexpr auto fields = std::tuple{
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

  static constexpr auto fields = std::tuple{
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

  static constexpr auto fields = std::tuple{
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

/// The answer to a created app.
struct CreateAppResp {
  std::string Id;

  static constexpr auto fields = std::tuple{field("id", &CreateAppResp::Id)};
};

}  // namespace plyx::platform
