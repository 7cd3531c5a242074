#pragma once

#include "emulator/backend.h"
#include "emulator/router.h"

namespace emulator {

/// Creation, change (description, status, tags), deletion and transfer of projects.
void registerProjectLifecycleRoutes(Router& router, Backend& backend);

}  // namespace emulator
