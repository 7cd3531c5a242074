#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/job/job_definition_records.h"
#include "platform/job/job_workflow.h"

namespace plyx::platform {

// The pure steps of `create job`: the job made from a workflow or a job file, and the flag
// overrides applied to it. Error style: the parsers throw JobInputError.

/// Input values given on the command line or in an input file: task name -> input name ->
/// the values joined with ";".
using InputOverrides = std::map<std::string, std::map<std::string, std::string>>;

class JobInputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Reads `--input`: items "task.input=value[;value...]" separated by ";;"; a later item for
/// the same task and input wins. Throws JobInputError for an item without exactly one "="
/// or whose left side has not exactly one ".".
InputOverrides parseInputText(std::string_view text);

/// Reads an input file's JSON: an object of objects of text. Throws JobInputError with the
/// decoder's reason.
InputOverrides parseInputJson(std::string_view json);

/// Replaces the values of the job's existing inputs named in `overrides`. Task names of the
/// overrides are taken in lower case with "_" as "-"; tasks and inputs the job does not
/// have are ignored.
void applyInputOverrides(JobDto& job, const InputOverrides& overrides);

/// The acceleration instance to send for a word: "local_disk" and "auto_schedule" stand for
/// their reserved ids; anything else is an id as written.
std::string ioAccInstance(const std::string& word);

/// The job that runs `workflow`: its name, timeout, output folder and tasks.
JobDto jobFromWorkflow(const JobBaseWorkflow& workflow);

/// The job a job file describes; its "workflow_id" is sent as the tool id, as written.
JobDto jobFromDefinition(const JobYamlContent& definition);

/// Sets each task named in `accelerations` (task name -> acceleration type) to that type.
void applyTaskAcceleration(JobDto& job, const std::map<std::string, std::string>& accelerations);

}  // namespace plyx::platform
