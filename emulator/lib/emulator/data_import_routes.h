#pragma once

#include "emulator/backend.h"
#include "emulator/router.h"

namespace emulator {

/// A project's data address /kestrune-projects/<project id>/datas: network imports
/// ("/import-from-network", at least one address, answered 202) and quotes ("/quote", an
/// existing project id or a "QARN:"/"QARNFS:" designation and at least one folder, answered
/// 200). Each accepted request is kept, with its "project_id", in the state document member
/// "data_imports" (with "kind" "network" or "quote").
void registerDataImportRoutes(Router& router, Backend& backend);

}  // namespace emulator
