#pragma once

#include <string>

#include "platform/archive_config/archive_config_records.h"

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

// Error style: every call here throws CallError with the message the command shows.

/// The archive configuration of every region.
ListArchiveConfigResponse listArchiveConfigs(const runtime::Context& ctx);

/// Makes `regionId` the region that holds the archives.
void setArchiveRegion(const runtime::Context& ctx, const std::string& regionId);

}  // namespace plyx::platform
