#include "emulator/route_groups.h"

#include "emulator/control_routes.h"
#include "emulator/identity_routes.h"
#include "emulator/project_routes.h"

namespace emulator {

void registerRouteGroups(Router& router, Backend& backend) {
  registerControlRoutes(router, backend);
  registerIdentityRoutes(router, backend);
  registerProjectRoutes(router, backend);
}

}  // namespace emulator
