#pragma once

#include "emulator/backend.h"
#include "emulator/router.h"

namespace emulator {

/// Registers every route group; a new group adds its registration function here.
void registerRouteGroups(Router& router, Backend& backend);

}  // namespace emulator
