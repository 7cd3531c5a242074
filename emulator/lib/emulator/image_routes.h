#pragma once

#include "emulator/backend.h"
#include "emulator/router.h"

namespace emulator {

/// A project's image catalogue under /kestrune-projects/<project id>/images and the registry
/// login command of a project:
/// - GET .../images/docker-login-cmd answers {"login_cmd": <state member "docker_login_cmd">},
///   so tests point plyx at a registry of their own;
/// - POST .../images registers a pushed image and tag (the project is the source project);
/// - GET .../images lists the catalogue, filtered by the exact "name" and "type" query values;
/// - GET .../images/<id>/tags lists an image's tags; DELETE .../images/<id>/tags/<tag> removes
///   one; PUT .../images/<id> changes "description", "type" and "chip_type";
/// - POST .../images/import copies a tag of another project's image.
/// Seeded from the state document member "images": image objects with their "project_id" and
/// a "tags" list of {"tag", "size", "create_time", "update_time"}.
void registerImageRoutes(Router& router, Backend& backend);

}  // namespace emulator
