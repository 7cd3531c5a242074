#pragma once

#include "emulator/backend.h"
#include "emulator/router.h"

namespace emulator {

/// The platform administration routes: labels, performance resources and their statistics,
/// vendor configuration and archive configurations. Register them before the project routes:
/// the statistics path lies below /kestrune-projects/ and would otherwise be taken for a
/// project id.
void registerAdminRoutes(Router& router, Backend& backend);

}  // namespace emulator
