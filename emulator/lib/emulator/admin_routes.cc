/*
 * Registers the four administration route groups (labels, performance resources, vendor
 * configuration and archive configurations) on one router, all sharing one backend.
 */
#include "emulator/admin_routes.h"

#include "emulator/archive_config_routes.h"
#include "emulator/label_routes.h"
#include "emulator/performance_resource_routes.h"
#include "emulator/vendor_config_routes.h"

namespace emulator {

void registerAdminRoutes(Router& router, Backend& backend) {
  registerLabelRoutes(router, backend);
  registerPerformanceResourceRoutes(router, backend);
  registerVendorConfigRoutes(router, backend);
  registerArchiveConfigRoutes(router, backend);
}

}  // namespace emulator
