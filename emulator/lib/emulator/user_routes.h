#pragma once

#include "emulator/backend.h"
#include "emulator/router.h"

namespace emulator {

/// GET of the platform's user list: the accounts of the caller's domain.
void registerUserRoutes(Router& router, Backend& backend);

}  // namespace emulator
