#pragma once

#include "emulator/backend.h"
#include "emulator/router.h"

namespace emulator {

/// POST /v3/auth/tokens: issues tokens for an access-key-signed or a password request.
void registerIdentityRoutes(Router& router, Backend& backend);

}  // namespace emulator
