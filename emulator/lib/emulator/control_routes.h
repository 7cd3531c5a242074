#pragma once

#include <nlohmann/json.hpp>

#include "emulator/backend.h"
#include "emulator/fault_injector.h"
#include "emulator/request_recorder.h"
#include "emulator/router.h"

namespace emulator {

/// The test control interface under "/__control/": faults, recorded requests, state and
/// tokens. No token is needed; nothing here is recorded or subject to faults.
void registerControlRoutes(Router& router, Backend& backend);

/// Reads a fault in the control wire format. Throws std::invalid_argument.
Fault faultFromJson(const nlohmann::json& value);
nlohmann::json faultToJson(const Fault& fault);
nlohmann::json requestToJson(const RecordedRequest& request);

}  // namespace emulator
