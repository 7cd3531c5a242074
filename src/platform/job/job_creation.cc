/*
 * Holds the pure steps of building a job. These parse --input text or an input JSON file into
 * task-to-input-to-values maps and lay those values over the job's existing inputs. They also map
 * acceleration words to instances and make a JobDto from a workflow or a definition. Finally, they
 * set per-task acceleration types. Nothing here calls the platform, and the parsers report bad
 * input as JobInputError.
 */
#include "platform/job/job_creation.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "util/json_text.h"

namespace plyx::platform {
namespace {

// Returns at least one piece. Empty text gives {""}, and a separator at the end gives a trailing
// empty piece, so "a;" split on ";" gives {"a", ""}.
std::vector<std::string> splitAt(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    // With end at npos, substr takes the rest of the text.
    pieces.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return pieces;
    start = end + separator.size();
  }
}

std::string normalisedTaskName(std::string name) {
  for (char& c : name)
    c = c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

}  // namespace

InputOverrides parseInputText(std::string_view text) {
  InputOverrides overrides;
  // For example, "t1.in=a;b;;t2.x=1" gives t1 → in → "a;b" and t2 → x → "1". Empty text yields one
  // empty item and so throws.
  for (const auto& item : splitAt(text, ";;")) {
    const auto sides = splitAt(item, "=");
    // "a=b=c" splits into three sides and "t.a.b=1" gives three target parts, so both are
    // rejected.
    const auto target = sides.size() == 2 ? splitAt(sides[0], ".") : std::vector<std::string>{};
    if (target.size() != 2) {
      throw JobInputError("invalid parameter input (" + std::string(text) +
                          ") for the submit job command ");
    }
    // A later item for the same task and input overwrites the earlier one.
    overrides[target[0]][target[1]] = sides[1];
  }
  return overrides;
}

InputOverrides parseInputJson(std::string_view json) {
  try {
    // Any shape other than an object of objects of strings makes the conversion throw, and its
    // message is rethrown as JobInputError.
    return util::parseJson(json).get<InputOverrides>();
  } catch (const std::exception& e) {
    throw JobInputError(e.what());
  }
}

void applyInputOverrides(JobDto& job, const InputOverrides& overrides) {
  InputOverrides normalised;
  for (const auto& [task, inputs] : overrides) {
    // Override task names that normalise alike are merged, and for the same input the one later in
    // the map's key order wins.
    auto& merged = normalised[normalisedTaskName(task)];
    for (const auto& [name, values] : inputs) merged[name] = values;
  }
  for (auto& task : job.Tasks) {
    // The job's task names are compared as they stand, not normalised, so a job task named
    // "Task_1" is never matched.
    const auto entry = normalised.find(task.TaskName);
    // Tasks without an inputs list are skipped, so overrides never add inputs.
    if (entry == normalised.end() || !task.Inputs) continue;
    for (auto& input : *task.Inputs) {
      const auto values = entry->second.find(input.Name);
      // The joined values are split again on ";", so "a;b" becomes the values {"a", "b"}.
      if (values != entry->second.end()) input.Values = splitAt(values->second, ";");
    }
  }
}

std::string ioAccInstance(const std::string& word) {
  if (word == "local_disk") return "00000000-0000-0000-0000-000000000000";
  if (word == "auto_schedule") return "FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF";
  // Any other word, including an id already in instance form, is returned unchanged.
  return word;
}

// Description and priority keep their defaults. The workflow's id goes into ToolId, matching
// ToolType's default "workflow".
JobDto jobFromWorkflow(const JobBaseWorkflow& workflow) {
  JobDto job;
  job.Name = workflow.Name;
  job.Timeout = workflow.Timeout;
  job.OutputDir = workflow.OutputDir;
  job.ToolId = workflow.Id;
  for (const auto& task : workflow.Tasks) {
    // The acceleration type is set to "" so the request always carries the io_acc_type key.
    job.Tasks.push_back({task.TaskName, task.Inputs, task.Resource, ""});
  }
  return job;
}

JobDto jobFromDefinition(const JobYamlContent& definition) {
  JobDto job;
  job.Name = definition.Name;
  job.Description = definition.Description;
  job.Priority = definition.Priority;
  job.Timeout = definition.Timeout;
  job.OutputDir = definition.OutputDir;
  job.ToolId = definition.WorkflowId;
  job.IoAccId = definition.IoAccId;
  job.NodeLabels = definition.NodeLabels;
  job.Labels = definition.Labels;
  if (definition.Tasks) job.Tasks = *definition.Tasks;
  // A task whose file entry had no io_acc_type gets "", so the key is still sent.
  for (auto& task : job.Tasks) task.IoAccType = task.IoAccType.value_or("");
  return job;
}

// Task names are matched exactly, and names in `accelerations` that the job lacks are ignored.
void applyTaskAcceleration(JobDto& job, const std::map<std::string, std::string>& accelerations) {
  for (auto& task : job.Tasks) {
    const auto type = accelerations.find(task.TaskName);
    if (type != accelerations.end()) task.IoAccType = type->second;
  }
}

}  // namespace plyx::platform
