#pragma once

#include "emulator/backend.h"
#include "emulator/router.h"

namespace emulator {

/// Archive configurations under /system/archive-configs: the list, and a PUT on one region
/// that makes it the only current archive region. Seeded from the state document member
/// "archive_configs", a list of {"region_id", "current_region"} objects.
void registerArchiveConfigRoutes(Router& router, Backend& backend);

}  // namespace emulator
