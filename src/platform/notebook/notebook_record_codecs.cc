#include "platform/notebook/notebook_records.h"
#include "platform/output/record_json_writer.h"

namespace plyx::platform {

// The codecs the family's records headers declare (see platform/record_codec.h).
template struct RecordCodec<ListNotebookResponse>;

}  // namespace plyx::platform
