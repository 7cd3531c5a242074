#pragma once

#include "emulator/backend.h"
#include "emulator/router.h"

namespace emulator {

/// PUT (add a member or change a member's role) and DELETE of a project member.
void registerMemberRoutes(Router& router, Backend& backend);

}  // namespace emulator
