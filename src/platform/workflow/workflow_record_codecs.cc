#include "platform/definition/definition_reader.h"
#include "platform/output/record_json_writer.h"
#include "platform/workflow/workflow_records.h"

namespace plyx::platform {

// The codecs the family's records headers declare (see platform/record_codec.h).
template struct RecordCodec<GetWorkflowListResponse>;
template struct RecordCodec<WorkflowYaml>;
template struct RecordCodec<WorkflowYamlContent>;
template void RecordCodec<WorkflowYamlContent, DefinitionDecoding>::decode(
    const nlohmann::json& value, WorkflowYamlContent& record);

}  // namespace plyx::platform
