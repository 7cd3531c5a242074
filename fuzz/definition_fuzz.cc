// Definition files: the YAML of an app, a workflow or a job, decoded into its records and
// written out again as the download commands write them. Every input is read as all three.
#include "fuzz_target.h"
#include "platform/app/app_records.h"
#include "platform/definition/definition.h"
#include "platform/job/job_creation.h"
#include "platform/job/job_definition_records.h"
#include "platform/workflow/workflow_records.h"

namespace {

using plyx::platform::DefinitionError;

template <class Record>
void readAs(std::string_view yaml, std::string_view wrapperKey) {
  try {
    const auto record = plyx::platform::parseDefinition<Record>(yaml, wrapperKey);
    (void)plyx::platform::recordYaml(record);
    if constexpr (std::is_same_v<Record, plyx::platform::JobYamlContent>) {
      (void)plyx::platform::encodeRecord(plyx::platform::jobFromDefinition(record));
    }
  } catch (const DefinitionError&) {
  }
}

}  // namespace

PLYX_FUZZ_TARGET(definition)(const std::uint8_t* data, std::size_t size) {
  const std::string_view yaml = plyx::fuzz::textOf(data, size);
  readAs<plyx::platform::AppYamlContent>(yaml, "app");
  readAs<plyx::platform::WorkflowYamlContent>(yaml, "workflow");
  readAs<plyx::platform::JobYamlContent>(yaml, "job");
  return 0;
}
