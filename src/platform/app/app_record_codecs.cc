#include "platform/app/app_records.h"
#include "platform/definition/definition_reader.h"
#include "platform/output/record_json_writer.h"

namespace plyx::platform {

// The codecs the family's records headers declare (see platform/record_codec.h).
template struct RecordCodec<AppYaml>;
template struct RecordCodec<AppYamlContent>;
template struct RecordCodec<GetAppListResponse>;
template void RecordCodec<AppYamlContent, DefinitionDecoding>::decode(const nlohmann::json& value,
                                                                      AppYamlContent& record);

}  // namespace plyx::platform
