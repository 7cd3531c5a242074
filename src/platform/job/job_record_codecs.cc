/*
 * Compiles in this one file the record codecs that the job records headers declare extern. Other
 * files then link against these instances instead of each building its own.
 */
#include "platform/definition/definition_reader.h"
#include "platform/job/job_definition_records.h"
#include "platform/job/job_records.h"
#include "platform/job/job_workflow.h"
#include "platform/output/record_json_writer.h"

namespace plyx::platform {

// The codecs the family's records headers declare (see platform/record_codec.h).
template struct RecordCodec<GetJobListResponse>;
// Compiled here along with the other job record codecs declared extern in the records headers.
template struct RecordCodec<JobBaseWorkflow>;
template struct RecordCodec<JobDetail>;
template struct RecordCodec<JobDetailList>;
template struct RecordCodec<JobYaml>;
template struct RecordCodec<JobYamlContent>;
// Only decode is compiled for JobYamlContent under DefinitionDecoding, not the whole codec.
template void RecordCodec<JobYamlContent, DefinitionDecoding>::decode(const nlohmann::json& value,
                                                                      JobYamlContent& record);

}  // namespace plyx::platform
