#pragma once

#include "platform/data_import/data_import_records.h"

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

// Error style: every call here throws CallError with the message the command shows.

/// Hands the downloads to the platform, which fetches them in the background.
void importNetworkData(const runtime::Context& ctx, const ImportNetworkDataReq& request);

/// References another project's folders from the current project.
void quoteData(const runtime::Context& ctx, const QuoteDataReq& request);

}  // namespace plyx::platform
