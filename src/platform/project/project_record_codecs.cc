#include "platform/output/record_json_writer.h"
#include "platform/project/project_records.h"

namespace plyx::platform {

// The codecs the family's records headers declare (see platform/record_codec.h).
template struct RecordCodec<ProjectDetailResponse>;
template struct RecordCodec<ProjectListResponse>;

}  // namespace plyx::platform
