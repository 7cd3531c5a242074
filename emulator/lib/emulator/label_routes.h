#pragma once

#include "emulator/backend.h"
#include "emulator/router.h"

namespace emulator {

/// Platform-wide labels under /system/labels: list, create (unique names) and batch delete.
/// Seeded from the state document member "labels", a list of label objects.
void registerLabelRoutes(Router& router, Backend& backend);

}  // namespace emulator
