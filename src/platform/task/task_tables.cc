/*
 * Turns task event and instance answers into the text the commands print: job events as ruled
 * blocks, and task events, instances and instance events as ListTable tables. Each function first
 * checks the answer's Count and returns a notice when it is zero. Otherwise it builds column
 * definitions, each with a cell lambda that reads one row, and hands the rows to renderTable.
 */
#include "platform/task/task_tables.h"

#include "platform/list_table.h"
#include "platform/time_format.h"

namespace plyx::platform {
namespace {

// Used by both renderTaskInstances and renderInstanceEvents, so an instance with no events gets
// the same notice as a task with no instances.
constexpr const char* kNoInstance = "there is no task instance currently\n";

/// "<request>/<limit>" of the first container for one resource; "" without containers.
std::string requestAndLimit(const TaskInstances& instance,
                            std::string WorkflowResources::*resource) {
  // Without containers the cell is empty rather than a lone "/".
  if (instance.Spec.Containers.empty()) return "";
  const auto& resources = instance.Spec.Containers.front().Quota;
  // The member pointer picks the resource; e.g. Cpu with request "1" and limit "2" gives "1/2".
  return resources.Requests.*resource + "/" + resources.Limits.*resource;
}

// Pairs an event with its 1-based position so the table can show an index; it points into the
// answer's Events, which must outlive the rendering.
struct NumberedEvent {
  std::size_t number;
  const TaskEventResponse* event;
};

}  // namespace

std::string renderJobEvents(const ListJobEventResponse& events) {
  if (events.Count == 0) return "there is no job event currently\n";
  // The first rule opens the list; each event then adds its message line, its last time in local
  // time, and a closing rule.
  const std::string rule = std::string(120, '-') + "\n";
  std::string out = rule;
  for (const auto& event : events.Events) {
    out += event.Message + "\n" + transferToLocalTime(event.LastTimestamp) + "\n" + rule;
  }
  return out;
}

std::string renderTaskEvents(const ListTaskEventResponse& events) {
  if (events.Count == 0) return "there is no task event currently\n";
  using E = TaskEventResponse;
  const ListTable<E> table{
      TableLayout::Padded,
      {
          {"Status", 6, Sizing::Grows, [](const E& e) { return e.Reason; }},
          {"Times", 5, Sizing::Fixed, [](const E& e) { return std::to_string(e.Count); }},
          {"Type", 4, Sizing::Grows, [](const E& e) { return e.Type; }},
          {"Details", 7, Sizing::Grows, [](const E& e) { return e.Message; }},
          {"First Report Time", 22, Sizing::Fixed,
           [](const E& e) { return transferToLocalTime(e.FirstTimestamp); }},
          {"Last Report Time", 22, Sizing::Fixed,
           [](const E& e) { return transferToLocalTime(e.LastTimestamp); }},
      },
  };
  return renderTable<E>(table, events.Events);
}

std::string renderTaskInstances(const ListTaskInstanceResponse& instances) {
  if (instances.Count == 0) return kNoInstance;
  using I = TaskInstances;
  const ListTable<I> table{
      TableLayout::Tabbed,
      {
          {"Name", 4, Sizing::Grows, [](const I& i) { return i.Metadata.Name; }},
          {"PodIP", 5, Sizing::Grows, [](const I& i) { return i.Status.PodIp; }},
          {"Node", 4, Sizing::Grows, [](const I& i) { return i.Status.HostIp; }},
          {"NodeName", 8, Sizing::Grows, [](const I& i) { return i.Status.HostName; }},
          {"RestartCount", 12, Sizing::Grows,
           [](const I& i) {
             const auto& statuses = i.Status.ContainerStatuses;
             // No container status counts as zero restarts.
             return statuses.empty() ? std::string("0")
                                     : std::to_string(statuses.front().RestartCount);
           }},
          {"Request/Limit(CPU)", 18, Sizing::Grows,
           [](const I& i) { return requestAndLimit(i, &WorkflowResources::Cpu); }},
          {"Request/Limit(Memory)", 21, Sizing::Grows,
           [](const I& i) { return requestAndLimit(i, &WorkflowResources::Memory); }},
          // Measured by the raw time, shown in local time.
          {"CreateTime", 10, Sizing::Grows,
           [](const I& i) { return transferToLocalTime(i.Status.StartTime); },
           [](const I& i) { return i.Status.StartTime; }},
      },
  };
  // The heading and blank line come only with a table; the empty notice stands alone.
  return "\nTask instances list:\n" + renderTable<I>(table, instances.Instances);
}

std::string renderInstanceEvents(const ListTaskEventResponse& events) {
  if (events.Count == 0) return kNoInstance;
  using N = NumberedEvent;
  const ListTable<N> table{
      TableLayout::Tabbed,
      {
          {"Index", 4, Sizing::Fixed, [](const N& n) { return std::to_string(n.number); }},
          {"Type", 4, Sizing::Grows, [](const N& n) { return n.event->Type; }},
          {"Count", 5, Sizing::Grows, [](const N& n) { return std::to_string(n.event->Count); }},
          {"Reason", 6, Sizing::Grows, [](const N& n) { return n.event->Reason; }},
          {"Message", 7, Sizing::Grows, [](const N& n) { return n.event->Message; }},
          {"FirstTimestamp", 14, Sizing::Grows, [](const N& n) { return n.event->FirstTimestamp; }},
          {"LastTimestamp", 13, Sizing::Grows, [](const N& n) { return n.event->LastTimestamp; }},
      },
  };
  std::vector<N> rows;
  // Numbering starts at 1 and follows the order received.
  for (std::size_t i = 0; i < events.Events.size(); ++i) rows.push_back({i + 1, &events.Events[i]});
  return renderTable<N>(table, rows);
}

}  // namespace plyx::platform
