#pragma once

#include <string>

#include "platform/archive_config/archive_config_records.h"

namespace plyx::platform {

/// The archive configurations, one row per region in response order.
std::string renderArchiveConfigTable(const ListArchiveConfigResponse& list);

}  // namespace plyx::platform
