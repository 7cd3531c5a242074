#pragma once

#include "emulator/backend.h"
#include "emulator/router.h"

namespace emulator {

/// The vendor name and logo under /system/vendor-config: GET answers {"logo", "name",
/// "logo_file_name"} with the logo as an image data address; PUT takes a multipart form
/// with a "file" part (a PNG or JPEG picture whose bytes match its content type) and a
/// "name" field. Seeded from the state document member "vendor_config".
void registerVendorConfigRoutes(Router& router, Backend& backend);

}  // namespace emulator
