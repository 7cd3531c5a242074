/*
 * Declares the records that the platform's task answers are decoded into: a task log, job and task
 * events, task instances and one instance's description. Each record lists its JSON keys and
 * members in a static FieldTable for the record codec machinery, and nested records and vectors
 * nest the same way. Only the two event-list codecs are declared extern here, compiled once
 * elsewhere.
 */
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "platform/record_codec.h"
#include "platform/workflow/workflow_records.h"

namespace plyx::platform {

// The task-level answers of the platform: logs, events and instances of a job's tasks.

/// One collected log line.
struct JobLog {
  std::string CollectTime;
  std::string Content;

  static constexpr auto fields =
      FieldTable{field("collect_time", &JobLog::CollectTime), field("content", &JobLog::Content)};
};

/// A task's log: its lines, or the address it was moved to when the platform dumped it.
struct JobLogResponse {
  std::int64_t Count = 0;
  // Non-empty when the platform moved the log to storage; recordLog and the follower treat empty
  // Logs with a link as dumped and fetch from here, not as "no log".
  std::string LogStorageLink;
  std::vector<JobLog> Logs;

  static constexpr auto fields =
      FieldTable{field("count", &JobLogResponse::Count),
                 field("log_storage_link", &JobLogResponse::LogStorageLink),
                 field("logs", &JobLogResponse::Logs)};
};

/// One event of a job.
struct JobEventResponse {
  std::string ActionName;
  std::int64_t Count = 0;
  // Platform time stamps; renderJobEvents shows only Message and LastTimestamp, converted by
  // transferToLocalTime.
  std::string FirstTimestamp;
  std::string LastTimestamp;
  std::string Message;
  std::string Reason;
  std::string Type;

  static constexpr auto fields = FieldTable{
      field("action_name", &JobEventResponse::ActionName),
      field("count", &JobEventResponse::Count),
      field("first_timestamp", &JobEventResponse::FirstTimestamp),
      field("last_timestamp", &JobEventResponse::LastTimestamp),
      field("message", &JobEventResponse::Message),
      field("reason", &JobEventResponse::Reason),
      field("type", &JobEventResponse::Type),
  };
};

struct ListJobEventResponse {
  // renderJobEvents tests this Count, not Events, for emptiness: a zero Count gives the notice
  // even when Events has entries.
  std::int64_t Count = 0;
  std::vector<JobEventResponse> Events;

  static constexpr auto fields = FieldTable{field("count", &ListJobEventResponse::Count),
                                            field("events", &ListJobEventResponse::Events)};
};

/// One event of a task, or of a task instance.
struct TaskEventResponse {
  std::int64_t Count = 0;
  std::string FirstTimestamp;
  std::string LastTimestamp;
  std::string Message;
  std::string Reason;
  std::string Type;

  static constexpr auto fields = FieldTable{
      field("count", &TaskEventResponse::Count),
      field("first_timestamp", &TaskEventResponse::FirstTimestamp),
      field("last_timestamp", &TaskEventResponse::LastTimestamp),
      field("message", &TaskEventResponse::Message),
      field("reason", &TaskEventResponse::Reason),
      field("type", &TaskEventResponse::Type),
  };
};

/// The events of a task (and, with the same form, of one of its instances).
struct ListTaskEventResponse {
  // Likewise tested by renderTaskEvents and renderInstanceEvents instead of the size of Events.
  std::int64_t Count = 0;
  std::vector<TaskEventResponse> Events;

  static constexpr auto fields = FieldTable{field("count", &ListTaskEventResponse::Count),
                                            field("events", &ListTaskEventResponse::Events)};
};

struct ContainerStatus {
  // The instance table shows the first container's count, or 0 when no statuses came.
  std::int64_t RestartCount = 0;

  static constexpr auto fields = FieldTable{field("restart_count", &ContainerStatus::RestartCount)};
};

struct InstanceStatus {
  std::string Phase;
  std::string PodIp;
  // Shown under the "Node" heading; HostName goes under "NodeName".
  std::string HostIp;
  std::string HostName;
  // The raw UTC stamp: the instance table shows it in local time but sizes its column by this raw
  // text.
  std::string StartTime;
  std::vector<ContainerStatus> ContainerStatuses;

  static constexpr auto fields = FieldTable{
      field("phase", &InstanceStatus::Phase),
      field("pod_ip", &InstanceStatus::PodIp),
      field("host_ip", &InstanceStatus::HostIp),
      field("host_name", &InstanceStatus::HostName),
      field("start_time", &InstanceStatus::StartTime),
      field("container_statuses", &InstanceStatus::ContainerStatuses),
  };
};

struct InstanceMetadata {
  std::string Name;

  static constexpr auto fields = FieldTable{field("name", &InstanceMetadata::Name)};
};

struct ContainerResources {
  // The request and limit of the same resource are shown together as "<request>/<limit>".
  WorkflowResources Limits;
  WorkflowResources Requests;

  static constexpr auto fields = FieldTable{field("limits", &ContainerResources::Limits),
                                            field("requests", &ContainerResources::Requests)};
};

struct InstanceContainer {
  // Read from the JSON key "resources", though the member is named Quota.
  ContainerResources Quota;

  static constexpr auto fields = FieldTable{field("resources", &InstanceContainer::Quota)};
};

struct InstanceSpec {
  // Only the first container's quota reaches the instance table.
  std::vector<InstanceContainer> Containers;

  static constexpr auto fields = FieldTable{field("containers", &InstanceSpec::Containers)};
};

/// One instance (container group) of a task, trimmed to what the instance table shows.
struct TaskInstances {
  InstanceStatus Status;
  InstanceMetadata Metadata;
  InstanceSpec Spec;

  static constexpr auto fields =
      FieldTable{field("status", &TaskInstances::Status),
                 field("metadata", &TaskInstances::Metadata), field("spec", &TaskInstances::Spec)};
};

struct ListTaskInstanceResponse {
  std::int64_t Count = 0;
  std::vector<TaskInstances> Instances;

  static constexpr auto fields =
      FieldTable{field("count", &ListTaskInstanceResponse::Count),
                 field("instances", &ListTaskInstanceResponse::Instances)};
};

/// One instance's full description, as JSON text.
struct TaskInstanceDetailResponse {
  // A string, so the description's JSON arrives as text instead of being decoded into members.
  std::string Metadata;

  static constexpr auto fields =
      FieldTable{field("metadata", &TaskInstanceDetailResponse::Metadata)};
};

// Compiled once, in task_record_codecs.cc (see platform/record_codec.h).
extern template struct RecordCodec<ListJobEventResponse>;
// Each extern declaration pairs with an explicit instantiation in task_record_codecs.cc, so
// including files share that one compiled copy.
extern template struct RecordCodec<ListTaskEventResponse>;

}  // namespace plyx::platform
