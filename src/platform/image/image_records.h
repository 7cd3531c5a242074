#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "platform/record_codec.h"

namespace plyx::platform {

/// The answer of the login command call: a registry login command line that names the
/// registry user, password and host. It holds a password: never logged or shown.
struct DockerLogin {
  std::string LoginCmd;

  static constexpr auto fields = FieldTable{field("login_cmd", &DockerLogin::LoginCmd)};
};

/// Registers a pushed image and tag in the project's catalogue.
struct ImageCreateDto {
  std::string Name;
  std::string Tag;
  std::string Description;
  std::string Type;
  std::string ChipType;

  static constexpr auto fields = FieldTable{
      field("name", &ImageCreateDto::Name),
      field("tag", &ImageCreateDto::Tag),
      field("description", &ImageCreateDto::Description, omitEmpty),
      field("type", &ImageCreateDto::Type, omitEmpty),
      field("chip_type", &ImageCreateDto::ChipType, omitEmpty),
  };
};

/// One image of a project's catalogue.
struct Images {
  std::string Name;
  std::string Id;
  std::string Type;
  std::string CreateTime;
  std::string UpdateTime;
  std::string SourceProjectName;
  std::string ChipType;

  static constexpr auto fields = FieldTable{
      field("name", &Images::Name),
      field("id", &Images::Id),
      field("type", &Images::Type),
      field("create_time", &Images::CreateTime),
      field("update_time", &Images::UpdateTime),
      field("source_project_name", &Images::SourceProjectName),
      field("chip_type", &Images::ChipType),
  };
};

struct ImageListResponse {
  std::int64_t Count = 0;
  std::vector<Images> ImageList;

  static constexpr auto fields = FieldTable{field("count", &ImageListResponse::Count),
                                            field("images", &ImageListResponse::ImageList)};
};

/// One tag of a catalogue image.
struct Tags {
  std::string Name;
  std::string Tag;
  std::int64_t Size = 0;
  std::string CreateTime;
  std::string UpdateTime;

  static constexpr auto fields = FieldTable{
      field("name", &Tags::Name),
      field("tag", &Tags::Tag),
      field("size", &Tags::Size),
      field("create_time", &Tags::CreateTime),
      field("update_time", &Tags::UpdateTime),
  };
};

struct TagListResponse {
  std::int64_t Count = 0;
  std::vector<Tags> TagList;

  static constexpr auto fields =
      FieldTable{field("count", &TagListResponse::Count), field("tags", &TagListResponse::TagList)};
};

/// Copies a tag of another project's image into the current project's catalogue.
struct ImportImageReq {
  std::string SourceProjectId;
  std::string ImageId;
  std::string Tag;

  static constexpr auto fields = FieldTable{
      field("source_project_id", &ImportImageReq::SourceProjectId),
      field("image_id", &ImportImageReq::ImageId),
      field("tag", &ImportImageReq::Tag),
  };
};

/// Changes an image's description, type or chip type; empty values are left out.
struct UpdateImageReq {
  std::string Description;
  std::string Type;
  std::string ChipType;

  static constexpr auto fields = FieldTable{
      field("description", &UpdateImageReq::Description, omitEmpty),
      field("type", &UpdateImageReq::Type, omitEmpty),
      field("chip_type", &UpdateImageReq::ChipType, omitEmpty),
  };
};

// Compiled once, in image_record_codecs.cc (see platform/record_codec.h).
extern template struct RecordCodec<ImageListResponse>;
extern template struct RecordCodec<TagListResponse>;

}  // namespace plyx::platform
