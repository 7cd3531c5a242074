/*
 * Declares the records that go to and come from the platform's notebook service: the creation,
 * update and start/stop request bodies, and the list answer with its notebook entities. Each
 * record's static fields table pairs a JSON key with a member, optionally with an omission rule,
 * and the codec and JSON writer walk these tables in declared order, so the table order is the
 * order members are written. The storage, flavour and image records are shared by the creation
 * request and the listed entity, so a change to one of them changes both what is sent and what is
 * decoded.
 */
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "platform/created_id.h"
#include "platform/exact_number.h"
#include "platform/record_codec.h"

namespace plyx::platform {

/// A folder of project storage mounted into a notebook: "<project>:<folder>" or a folder of
/// the current project.
struct NotebookStorage {
  std::string Path;
  // Left out of the JSON when empty, unlike Path, which is always written.
  std::string MountPath;

  // Key order here is the order the JSON writer emits members.
  static constexpr auto fields = FieldTable{
      field("path", &NotebookStorage::Path),
      field("mount_path", &NotebookStorage::MountPath, omitEmpty),
  };
};

/// The compute flavour of a notebook.
struct FlavorInfo {
  // The three quantities are ExactNumber rather than double, built in getFlavor from the parsed
  // text.
  ExactNumber Cpu;
  ExactNumber Gpu;
  ExactNumber Memory;
  std::string GpuType;
  std::string CpuType;

  static constexpr auto fields = FieldTable{
      field("cpu", &FlavorInfo::Cpu),          field("gpu", &FlavorInfo::Gpu),
      field("memory", &FlavorInfo::Memory),    field("gpu_type", &FlavorInfo::GpuType),
      field("cpu_type", &FlavorInfo::CpuType),
  };
};

/// A built-in image is named by its profile alone, a catalogue image by the other three.
struct ImageInfo {
  std::string SourceProjectName;
  std::string ImageName;
  std::string ImageTag;
  std::string Profile;

  // Every member may be omitted when empty, so a built-in image writes only "profile" and a
  // catalogue image only the other three.
  static constexpr auto fields = FieldTable{
      field("source_project_name", &ImageInfo::SourceProjectName, omitEmpty),
      field("image_name", &ImageInfo::ImageName, omitEmpty),
      field("image_tag", &ImageInfo::ImageTag, omitEmpty),
      field("profile", &ImageInfo::Profile, omitEmpty),
  };
};

struct NotebookImage {
  std::string ImageType;  ///< "SYSTEM" or "CUSTOMER"
  ImageInfo Info;

  static constexpr auto fields = FieldTable{
      field("image_type", &NotebookImage::ImageType),
      field("image_info", &NotebookImage::Info),
  };
};

struct CreateNotebookReq {
  std::string Description;
  std::vector<NotebookStorage> Storages;
  FlavorInfo Flavor;
  NotebookImage Image;
  std::string Name;

  // Storages and name are always written, even when the list or the name is empty; only the
  // description may be dropped.
  static constexpr auto fields = FieldTable{
      field("description", &CreateNotebookReq::Description, omitEmpty),
      field("storages", &CreateNotebookReq::Storages),
      field("flavor", &CreateNotebookReq::Flavor),
      field("image", &CreateNotebookReq::Image),
      field("name", &CreateNotebookReq::Name),
  };
};

struct NotebookEntity {
  std::string Id;
  std::string Name;
  std::string Description;
  std::string Creator;
  std::string Url;  ///< where the notebook opens, without credentials
  FlavorInfo Flavor;
  std::string Status;
  NotebookImage Image;
  std::vector<NotebookStorage> Storages;
  std::string CreateTime;
  std::string UpdateTime;
  std::string FailedMessage;

  // No member here has an omission rule, so writing an entity back out gives every key, empty ones
  // included.
  static constexpr auto fields = FieldTable{
      field("id", &NotebookEntity::Id),
      field("name", &NotebookEntity::Name),
      field("description", &NotebookEntity::Description),
      field("creator", &NotebookEntity::Creator),
      field("url", &NotebookEntity::Url),
      field("flavor", &NotebookEntity::Flavor),
      field("status", &NotebookEntity::Status),
      field("image", &NotebookEntity::Image),
      field("storages", &NotebookEntity::Storages),
      field("create_time", &NotebookEntity::CreateTime),
      field("update_time", &NotebookEntity::UpdateTime),
      field("failed_message", &NotebookEntity::FailedMessage),
  };
};

struct ListNotebookResponse {
  // Defaults to 0 when the answer gives no count.
  std::int32_t Count = 0;
  std::vector<NotebookEntity> Notebooks;

  static constexpr auto fields = FieldTable{
      field("count", &ListNotebookResponse::Count),
      field("notebooks", &ListNotebookResponse::Notebooks),
  };
};

/// A credential that opens the notebook; shown only inside the address, never logged.
struct NotebookToken {
  // Kept in its own record so the token is decoded apart from the entity, whose Url carries no
  // credential.
  std::string Token;

  static constexpr auto fields = FieldTable{field("token", &NotebookToken::Token)};
};

struct UpdateNotebookReq {
  std::string Description;

  // This description carries no omitEmpty rule, unlike the creation request's, so an empty one is
  // still written into the body.
  static constexpr auto fields = FieldTable{field("description", &UpdateNotebookReq::Description)};
};

struct NotebookActionReq {
  std::string Action;  ///< "start" or "stop"

  static constexpr auto fields = FieldTable{field("action", &NotebookActionReq::Action)};
};

// Compiled once, in notebook_record_codecs.cc (see platform/record_codec.h).
extern template struct RecordCodec<ListNotebookResponse>;

}  // namespace plyx::platform
