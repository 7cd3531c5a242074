/*
 * Declares the records exchanged with the platform's backup endpoints: the body that creates an
 * archive, one archive as the list returns it, and a page of the list with its count. Each record
 * lists its JSON keys in a fields table. encodeRecord writes those keys in that order, and the
 * decoders read the answers through the same table.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/record_codec.h"

namespace plyx::platform {

/// An archive (the platform also says backup) of data paths of the current project.
struct CreateArchiveReq {
  std::string Description;
  std::string Name;
  std::vector<std::string> SubPaths;
  std::optional<std::string> StorageType;  ///< sent only when given, even empty
  // Always sent, so the platform sees false unless it is set.
  bool DeleteArchivedData = false;

  // Only storage_type carries omitUnset, so the other four keys go out even when they are empty or
  // false.
  static constexpr auto fields = FieldTable{
      field("description", &CreateArchiveReq::Description),
      field("name", &CreateArchiveReq::Name),
      field("sub_paths", &CreateArchiveReq::SubPaths),
      field("storage_type", &CreateArchiveReq::StorageType, omitUnset),
      field("delete_archived_data", &CreateArchiveReq::DeleteArchivedData),
  };
};

// One archive as listed. renderArchive prints its members in this table's order, and
// renderArchiveTable takes its columns from them.
struct ArchiveDto {
  std::string Id;
  std::string Name;
  std::string Type;
  std::string Region;
  std::vector<std::string> Paths;
  std::string StartTime;
  std::string EndTime;
  std::int32_t ArchiveDays = 0;
  std::int64_t Size = 0;  ///< bytes
  std::string Description;
  std::string OperatorName;
  std::string StorageType;

  static constexpr auto fields = FieldTable{
      field("id", &ArchiveDto::Id),
      field("name", &ArchiveDto::Name),
      field("type", &ArchiveDto::Type),
      field("region", &ArchiveDto::Region),
      field("paths", &ArchiveDto::Paths),
      field("start_time", &ArchiveDto::StartTime),
      field("end_time", &ArchiveDto::EndTime),
      field("archive_days", &ArchiveDto::ArchiveDays),
      field("size", &ArchiveDto::Size),
      field("description", &ArchiveDto::Description),
      field("operator_name", &ArchiveDto::OperatorName),
      field("storage_type", &ArchiveDto::StorageType),
  };
};

struct ListArchiveResponse {
  // The platform's count is handed to the paging helpers alongside Backups and the Id of each row.
  std::int32_t Count = 0;
  std::vector<ArchiveDto> Backups;

  static constexpr auto fields = FieldTable{
      field("count", &ListArchiveResponse::Count),
      field("backups", &ListArchiveResponse::Backups),
  };
};

// Compiled once, in archive_record_codecs.cc (see platform/record_codec.h).
extern template struct RecordCodec<ArchiveDto>;
extern template struct RecordCodec<ListArchiveResponse>;

}  // namespace plyx::platform
