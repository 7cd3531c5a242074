/*
 * Reads a job's tasks from the platform: logs, events of the job, a task or one instance, the
 * instance list and an instance's pod description. Addresses are built by appending
 * percent-encoded task and instance names to jobAddress. Most calls add the task index as a query.
 * Each call has its own CallMessages, whose texts begin the message for each kind of failure. The
 * log call sends unchecked and looks for a gone log before judging the status; the others go
 * straight through fetch.
 */
#include "platform/task/task_calls.h"

#include "platform/call.h"
#include "platform/job/job_calls.h"
#include "platform/query.h"
#include "runtime/context.h"
#include "util/logger.h"
#include "util/percent_encode.h"

namespace plyx::platform {
namespace {

// StatusForm::ErrorCode sets how status and body appear in a bad-status message, as describeStatus
// shows in getTaskLog.
const CallMessages kTaskLog{.sendFailed = {"get task logs failed, "},
                            .badStatus = {"failed to get task logs, "},
                            .form = StatusForm::ErrorCode,
                            .undecodable = {"unmarshal task logs response failed, "}};

const CallMessages kJobEvents{.sendFailed = {"get job event failed, "},
                              .badStatus = {"failed to get job event, "},
                              .form = StatusForm::ErrorCode,
                              .undecodable = {"unmarshal job event response failed, "}};

const CallMessages kTaskEvents{.sendFailed = {"get task events failed, "},
                               .badStatus = {"failed to get task events, "},
                               .form = StatusForm::ErrorCode,
                               .undecodable = {"unmarshal task event response failed, "}};

const CallMessages kTaskInstances{.sendFailed = {"get task instances failed, "},
                                  .badStatus = {"failed to get task instances, "},
                                  .form = StatusForm::ErrorCode,
                                  .undecodable = {"unmarshal task instances response failed, "}};

const CallMessages kInstanceEvents{
    .sendFailed = {"get task instance events failed, "},
    .buildFailed = {"get task instances failed, "},
    .badStatus = {"failed to get task instance events, "},
    .form = StatusForm::ErrorCode,
    .undecodable = {"unmarshal task instances events response failed, "}};

// A transport failure comes back with the status 500 of an answer that never came.
const CallMessages kInstancePod{.sendFailed = {"get task instance detail failed, ", ", code:500"},
                                .buildFailed = {"get task instance detail failed, "},
                                .badStatus = {"failed to get task, "},
                                .form = StatusForm::ErrorCode,
                                .undecodable = {"unmarshal task instance detail failed, "}};

// The gateway's code for a log that no longer exists.
constexpr const char* kLogGone = "APIGW.0201";

// The name is percent-encoded so that a slash or blank in it stays inside one path segment.
std::string taskAddress(const runtime::Context& ctx, const std::string& jobId,
                        const TaskSelector& task) {
  return jobAddress(ctx, jobId) + "/tasks/" + util::percentEncode(task.name);
}

// For example getInstanceDescription ends up at jobAddress, then
// /tasks/<name>/instances/<instance>/pod, then the task_index query.
std::string instanceAddress(const runtime::Context& ctx, const std::string& jobId,
                            const TaskSelector& task, const std::string& instance) {
  return taskAddress(ctx, jobId, task) + "/instances/" + util::percentEncode(instance);
}

// A query holding only task_index, used by the event, instance and pod calls; the log call builds
// its own with the name as well.
std::string taskIndex(const TaskSelector& task) {
  return Query().add("task_index", task.index).str();
}

}  // namespace

JobLogResponse getTaskLog(const runtime::Context& ctx, const std::string& jobId,
                          const TaskSelector& task) {
  // The log address names the task in the query, not in the path as the other task calls do.
  const std::string query = Query().add("task_name", task.name).add("task_index", task.index).str();
  const Call call{.url = jobAddress(ctx, jobId) + "/logs" + query};
  // Sent unchecked so that the body can be searched for the gone-log code before judge applies
  // kTaskLog's texts to the status.
  const net::HttpResponse answer = sendUnchecked(ctx, call);
  // A transport failure skips this test. Any answer containing the code, whatever its status, is
  // logged with its status and ends in CallError.
  if (!answer.failed() && answer.body.find(kLogGone) != std::string::npos) {
    log::error("failed to get task logs, " +
               describeStatus(StatusForm::ErrorCode, answer.status, answer.body));
    throw CallError("there is no log data available");
  }
  // Otherwise judge checks the status, and the body is decoded as JobLogResponse, both with
  // kTaskLog's texts.
  return decode<JobLogResponse>(ctx, judge(call, answer, kTaskLog).body, kTaskLog);
}

ListJobEventResponse getJobEvents(const runtime::Context& ctx, const std::string& jobId) {
  // Events of the whole job, so no task path and no task_index query.
  return fetch<ListJobEventResponse>(ctx, {.url = jobAddress(ctx, jobId) + "/events"}, kJobEvents);
}

ListTaskEventResponse getTaskEvents(const runtime::Context& ctx, const std::string& jobId,
                                    const TaskSelector& task) {
  return fetch<ListTaskEventResponse>(
      ctx, {.url = taskAddress(ctx, jobId, task) + "/events" + taskIndex(task)}, kTaskEvents);
}

ListTaskInstanceResponse getTaskInstances(const runtime::Context& ctx, const std::string& jobId,
                                          const TaskSelector& task) {
  return fetch<ListTaskInstanceResponse>(
      ctx, {.url = taskAddress(ctx, jobId, task) + "/instances" + taskIndex(task)}, kTaskInstances);
}

ListTaskEventResponse getInstanceEvents(const runtime::Context& ctx, const std::string& jobId,
                                        const TaskSelector& task, const std::string& instance) {
  return fetch<ListTaskEventResponse>(
      ctx, {.url = instanceAddress(ctx, jobId, task, instance) + "/events" + taskIndex(task)},
      kInstanceEvents);
}

std::string getInstanceDescription(const runtime::Context& ctx, const std::string& jobId,
                                   const TaskSelector& task, const std::string& instance) {
  // Only the Metadata text of the decoded detail is returned; the rest of the response is dropped.
  return fetch<TaskInstanceDetailResponse>(
             ctx, {.url = instanceAddress(ctx, jobId, task, instance) + "/pod" + taskIndex(task)},
             kInstancePod)
      .Metadata;
}

}  // namespace plyx::platform
