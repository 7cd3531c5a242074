/*
 * Orders a job's task names for display. It first collects the workflow order from "tasks" and
 * "task_runtime_info", then, when "dag" is present, topologically sorts the names by it. It falls
 * back to the workflow order when the graph cannot be used.
 */
#include "platform/job/job_task_order.h"

#include <map>
#include <set>

namespace plyx::platform {
namespace {

// seen.insert(...).second is true only the first time a name appears, so each name keeps its first
// position.
std::vector<std::string> workflowTaskOrder(const JobDetail& job) {
  std::vector<std::string> order;
  std::set<std::string> seen;
  const auto add = [&](const std::string& name) {
    if (seen.insert(name).second) order.push_back(name);
  };
  if (job.Tasks) {
    for (const auto& task : *job.Tasks) add(task.TaskName);
  }
  if (job.TaskRuntimeInfos) {
    for (const auto& task : *job.TaskRuntimeInfos) add(task.TaskName);
  }
  return order;
}

}  // namespace

std::vector<std::string> jobTaskOrder(const JobDetail& job) {
  auto order = workflowTaskOrder(job);
  // Without a usable "dag", the workflow order is the result.
  if (!job.Dag || job.Dag->empty()) return order;
  std::map<std::string, std::size_t> place;
  for (std::size_t i = 0; i < order.size(); ++i) place[order[i]] = i;
  // next holds the successors of each task index, and waitingFor counts each task's unfinished
  // predecessors.
  std::vector<std::vector<std::size_t>> next(order.size());
  std::vector<std::size_t> waitingFor(order.size(), 0);
  for (const auto& [from, successors] : *job.Dag) {
    const auto source = place.find(from);
    // A key or successor that is not a known task name makes the graph unusable, and the workflow
    // order is returned.
    if (source == place.end()) return order;
    for (const auto& successor : successors) {
      // Only the successor's name matters for the order. The mapped input name is ignored.
      const auto target = place.find(successor.first);
      if (target == place.end()) return order;
      next[source->second].push_back(target->second);
      ++waitingFor[target->second];
    }
  }
  // Kahn's walk, taking the free task that comes first in the workflow each time.
  std::set<std::size_t> free;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (waitingFor[i] == 0) free.insert(i);
  }
  std::vector<std::string> graphOrder;
  while (!free.empty()) {
    const std::size_t task = *free.begin();
    free.erase(free.begin());
    graphOrder.push_back(order[task]);
    for (const std::size_t successor : next[task]) {
      if (--waitingFor[successor] == 0) free.insert(successor);
    }
  }
  // A cycle leaves its tasks waiting for each other.
  return graphOrder.size() == order.size() ? graphOrder : order;
}

}  // namespace plyx::platform
