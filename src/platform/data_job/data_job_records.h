/*
 * Declares the records data-job responses decode into. Each record's fields table pairs a JSON key
 * with a member, and the list and checkpoint responses nest the job and checkpoint records. Their
 * RecordCodec instantiations are declared extern, so including this header does not instantiate
 * them.
 */
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "platform/record_codec.h"

namespace plyx::platform {

/// A background operation on a project's data.
struct DataJobInfoDto {
  std::string Creator;
  std::string EndTime;  ///< empty while the job runs
  std::string Id;
  std::string Name;
  // CreateTime and EndTime stay as the platform's time text; the table converts them to local time
  // and derives the duration from both.
  std::string CreateTime;
  std::string Status;
  std::int32_t FinishCount = 0;
  std::int32_t TotalCount = 0;
  std::string Type;

  static constexpr auto fields = FieldTable{
      field("creator", &DataJobInfoDto::Creator),
      field("end_time", &DataJobInfoDto::EndTime),
      field("id", &DataJobInfoDto::Id),
      field("name", &DataJobInfoDto::Name),
      field("create_time", &DataJobInfoDto::CreateTime),
      field("status", &DataJobInfoDto::Status),
      field("finish_count", &DataJobInfoDto::FinishCount),
      field("total_count", &DataJobInfoDto::TotalCount),
      field("type", &DataJobInfoDto::Type),
  };
};

struct ListDataJobInfoResponse {
  // Count is the member the page readers take as the list's total, apart from the rows held in
  // DataJobs.
  std::int32_t Count = 0;
  std::vector<DataJobInfoDto> DataJobs;

  static constexpr auto fields = FieldTable{
      field("count", &ListDataJobInfoResponse::Count),
      field("data_jobs", &ListDataJobInfoResponse::DataJobs),
  };
};

/// One execution checkpoint of a data job.
struct CheckpointLogDto {
  std::string Source;
  // Kept as the platform's text and shown through transferToLocalTime when checkpoints are
  // rendered.
  std::string Timestamp;
  std::string Message;

  static constexpr auto fields = FieldTable{
      field("source", &CheckpointLogDto::Source),
      field("timestamp", &CheckpointLogDto::Timestamp),
      field("message", &CheckpointLogDto::Message),
  };
};

struct CheckpointsLogResponse {
  std::int32_t Count = 0;
  std::vector<CheckpointLogDto> Logs;

  static constexpr auto fields = FieldTable{
      field("count", &CheckpointsLogResponse::Count),
      field("logs", &CheckpointsLogResponse::Logs),
  };
};

// Compiled once, in data_job_record_codecs.cc (see platform/record_codec.h).
extern template struct RecordCodec<CheckpointsLogResponse>;
extern template struct RecordCodec<ListDataJobInfoResponse>;

}  // namespace plyx::platform
