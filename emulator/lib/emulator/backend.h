#pragma once

#include "emulator/fault_injector.h"
#include "emulator/request_recorder.h"
#include "emulator/state.h"
#include "emulator/token_store.h"

namespace emulator {

/// Everything the route groups share. Each member does its own locking.
struct Backend {
  State state;
  TokenStore tokens;
  FaultInjector faults;
  RequestRecorder recorder;
};

}  // namespace emulator
