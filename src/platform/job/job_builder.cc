/*
 * Builds the job that `create job` submits. The job starts either from a workflow, named by id or
 * by name:version[:project] and resolved against the platform, or from a job definition file that
 * is checked and then decoded. Flag values are then laid over it in a fixed order: name and
 * description, input values, output folder, timeout, priority, acceleration id, node label, and
 * task acceleration types. A workflow reference of the wrong shape throws JobFlagError. Unreadable
 * files, inputs or resolution failures go through runtime::fail, logged.
 */
#include "platform/job/job_builder.h"

#include <nlohmann/json.hpp>

#include "config/user_config.h"
#include "platform/definition/definition.h"
#include "platform/input_file.h"
#include "platform/job/job_creation.h"
#include "platform/job/job_workflow.h"
#include "platform/key_value_args.h"
#include "platform/named_reference.h"
#include "platform/workflow/workflow_reference.h"
#include "runtime/context.h"
#include "runtime/errors.h"
#include "util/files.h"

namespace plyx::platform {
namespace {

/// The id of the workflow --workflow names: as given, or found by name:version[:project].
std::string jobWorkflowId(const runtime::Context& ctx, const std::string& value) {
  // The current project's name is the project used when the reference gives none; an empty result
  // means the text has no readable reference form.
  const auto reference = parseNamedReference(value, ctx.settings.CurrentProjectName);
  if (!reference) {
    // This is a flag-shape problem, so it is thrown as JobFlagError, and the command shows it with
    // its usage.
    throw JobFlagError("failed to check flags when creating a job based on a workflow " + value);
  }
  try {
    return resolveWorkflowId(ctx, *reference);
  } catch (const std::runtime_error& e) {
    // Failures to resolve the name to an id, such as an unknown workflow or a failed call, end the
    // command with the resolver's own message.
    runtime::fail(e.what(), runtime::Logged::yes);
  }
}

// A job file is a mapping of mappings. It is read twice: once as such to see which tool it
// names, then as the job definition under its "job" key.
JobDto jobFromJobFile(const runtime::Context& ctx, const std::string& path) {
  std::string text;
  try {
    text = readDefinitionText(path);
  } catch (const DefinitionError& e) {
    runtime::fail("read file  " + path + " failed " + e.what(), runtime::Logged::yes);
  }
  const std::string undecodable = "job Unmarshal  " + path + " failed ";
  nlohmann::json document;
  try {
    // Only the structure is checked here. For example {"job": {...}} passes, while {"job": 1}
    // fails with "the value of job is not a mapping".
    document = definitionJson(text);
    if (!document.is_object()) {
      throw DefinitionError(DefinitionError::Stage::Decode, "the document is not a mapping");
    }
    for (const auto& [key, value] : document.items()) {
      if (!value.is_object()) {
        throw DefinitionError(DefinitionError::Stage::Decode,
                              "the value of " + key + " is not a mapping");
      }
    }
  } catch (const DefinitionError& e) {
    runtime::fail(undecodable + e.what(), runtime::Logged::yes);
  }
  // Every top-level value is known to be an object at this point, so contains() is a key lookup.
  const auto job = document.find("job");
  // A job naming app_id is refused even when it also names workflow_id, because this check runs
  // first.
  if (job != document.end() && job->contains("app_id")) {
    runtime::fail("only support submit job with workflow id this version", runtime::Logged::yes);
  }
  if (job == document.end() || !job->contains("workflow_id")) {
    runtime::fail("only support submit job with app id or workflow id", runtime::Logged::yes);
  }
  try {
    // The text already read is decoded a second time, now typed, under the "job" key. The file is
    // not read again.
    return jobFromDefinition(parseDefinitionFile<JobYamlContent>(ctx, path, text, "job"));
  } catch (const DefinitionError& e) {
    runtime::fail(undecodable + e.what(), runtime::Logged::yes);
  }
}

// --input wins over --ipf. The file is read only when --input is empty, and the caller reaches
// here only when one of the two is set.
InputOverrides flagInputOverrides(const JobFlags& flags) {
  try {
    if (!flags.input.empty()) return parseInputText(flags.input);
  } catch (const JobInputError& e) {
    runtime::fail(e.what(), runtime::Logged::yes);
  }
  if (auto problem = validateFile(flags.inputFile)) {
    runtime::fail("check create job flags --ipf failed, " + *problem, runtime::Logged::yes);
  }
  std::string text;
  try {
    text = util::readFile(flags.inputFile);
  } catch (const std::exception& e) {
    runtime::fail("read file  " + flags.inputFile + " failed " + e.what(), runtime::Logged::yes);
  }
  try {
    return parseInputJson(text);
  } catch (const JobInputError& e) {
    runtime::fail(std::string("job read flag --ipf Unmarshal json failed ") + e.what(),
                  runtime::Logged::yes);
  }
}

}  // namespace

// A non-empty --workflow takes precedence, and --yaml is used only without it.
JobDto buildJob(const runtime::Context& ctx, const JobFlags& flags) {
  JobDto job = flags.workflow.empty()
                   ? jobFromJobFile(ctx, flags.yaml)
                   : jobFromWorkflow(getWorkflowForJob(ctx, jobWorkflowId(ctx, flags.workflow)));
  // An empty text flag leaves the base job's value, so a name or description cannot be cleared
  // from the command line.
  if (!flags.name.empty()) job.Name = flags.name;
  if (!flags.description.empty()) job.Description = flags.description;
  if (!flags.input.empty() || !flags.inputFile.empty()) {
    applyInputOverrides(job, flagInputOverrides(flags));
  }
  if (!flags.outputDir.empty()) job.OutputDir = flags.outputDir;
  // A timeout typed out wins, also when it is the default value.
  if (flags.timeout) job.Timeout = *flags.timeout;
  if (flags.priority) job.Priority = *flags.priority;
  // The three cases: --io-acc-id typed non-empty converts the typed word, typed empty keeps the
  // file's value unconverted, and not typed converts the file's value. For example, with the
  // file's "auto_schedule" and no flag, its reserved instance is sent; with the flag typed empty,
  // "auto_schedule" is sent as written.
  if (flags.ioAccId) {
    if (!flags.ioAccId->empty()) job.IoAccId = ioAccInstance(*flags.ioAccId);
  } else if (!job.IoAccId.empty()) {
    job.IoAccId = ioAccInstance(job.IoAccId);
  }
  if (!flags.nodeLabels.empty()) {
    // The flag's one label is appended to any labels from the file, and the list is created when
    // the file had none.
    if (!job.NodeLabels) job.NodeLabels.emplace();
    job.NodeLabels->push_back(flags.nodeLabels);
  }
  try {
    // This runs last, so a type given here replaces the type each named task had from the workflow
    // or the file.
    applyTaskAcceleration(job, parseKeyValueArgs(flags.ioAccTasks));
  } catch (const KeyValueArgsError& e) {
    runtime::fail(e.what(), runtime::Logged::yes);
  }
  return job;
}

}  // namespace plyx::platform
