#include "platform/output/record_json_writer.h"
#include "platform/vendor_config/vendor_config_records.h"

namespace plyx::platform {

// The codecs the family's records headers declare (see platform/record_codec.h).
template struct RecordCodec<VendorConfigResponse>;

}  // namespace plyx::platform
