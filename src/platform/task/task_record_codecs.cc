#include "platform/output/record_json_writer.h"
#include "platform/task/task_records.h"

namespace plyx::platform {

// The codecs the family's records headers declare (see platform/record_codec.h).
template struct RecordCodec<ListJobEventResponse>;
template struct RecordCodec<ListTaskEventResponse>;

}  // namespace plyx::platform
