#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/job/job_definition_records.h"

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

// The job `create job` submits, made from its flags. Error style: a flag value of the wrong
// shape throws JobFlagError, which the command shows with its usage; a file, an input or a
// platform answer that cannot be used ends the command (runtime::fail) or throws
// CallError, as the command shows them.

/// The flags of `create job` that make the job, as typed.
struct JobFlags {
  std::string yaml;      ///< a job definition file, or
  std::string workflow;  ///< a workflow: its id, or name:version[:project]
  std::string name;
  std::string description;
  std::string input;      ///< input values as parseInputText reads them
  std::string inputFile;  ///< or a file of them as parseInputJson reads it
  std::string outputDir;
  std::optional<std::int32_t> priority;  ///< set only when typed out, as are the two below
  std::optional<std::int32_t> timeout;
  std::optional<std::string> ioAccId;
  std::string nodeLabels;  ///< one node label added to the job's
  std::string ioAccTasks;  ///< task name -> acceleration type, as parseKeyValueArgs reads it
};

/// A flag value of the wrong shape; the command shows its usage with the message.
class JobFlagError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The job to submit: the workflow `flags.workflow` (its name form resolved, the workflow read
/// from the current project) or the definition file `flags.yaml` made into a job, then the
/// other flags laid over it. A value typed out wins over the workflow's or the file's, an
/// empty text flag leaves it; --io-acc-id and the file's acceleration id are sent as their
/// instances (ioAccInstance), except an --io-acc-id typed out empty, which keeps the file's
/// value as written.
JobDto buildJob(const runtime::Context& ctx, const JobFlags& flags);

}  // namespace plyx::platform
