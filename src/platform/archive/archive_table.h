#pragma once

#include <string>

#include "platform/archive/archive_records.h"

namespace plyx::platform {

/// The archive list as a table, one row per archive in response order.
std::string renderArchiveTable(const ListArchiveResponse& list);

/// One archive as JSON with all its members in record order, one tab per level.
std::string renderArchive(const ArchiveDto& archive);

}  // namespace plyx::platform
