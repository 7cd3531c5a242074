#include "platform/output/record_json_writer.h"
#include "platform/performance_resource/performance_resource_records.h"

namespace plyx::platform {

// The codecs the family's records headers declare (see platform/record_codec.h).
template struct RecordCodec<PerformanceResourceOverview>;

}  // namespace plyx::platform
