#include "platform/data_job/data_job_records.h"
#include "platform/output/record_json_writer.h"

namespace plyx::platform {

// The codecs the family's records headers declare (see platform/record_codec.h).
template struct RecordCodec<CheckpointsLogResponse>;
template struct RecordCodec<ListDataJobInfoResponse>;

}  // namespace plyx::platform
