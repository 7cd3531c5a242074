#pragma once

#include <string>

#include "platform/performance_resource/performance_resource_records.h"

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

// Error style: every call here throws CallError with the message the command shows.

/// The platform's performance resources.
ListPerformanceResourceResponse listPerformanceResources(const runtime::Context& ctx);

/// How many jobs run on each performance resource.
PerformanceStatisticsResponse listPerformanceStatistics(const runtime::Context& ctx);

/// Changes the members of `request` that are set on the resource `id`.
void updatePerformanceResource(const runtime::Context& ctx, const std::string& id,
                               const UpdatePerformanceResourceReq& request);

}  // namespace plyx::platform
