#pragma once

#include "modules/module_interface.h"

// The jq module: libjq's compiler and interpreter (platform/output/jq_filter.h uses it).

extern "C" {

struct PlyxJqFunctions {
  /// 0 when `expression` compiles; otherwise the message goes to `error` and the result is 1.
  int (*check)(const char* expression, PlyxText error);
  /// Runs `expression` over the JSON text `json` and hands each result, as jq prints it with
  /// raw output, to `out`. 0 on success; otherwise the message goes to `error` and the
  /// result is 1.
  int (*apply)(const char* expression, const char* json, std::size_t size, PlyxText out,
               PlyxText error);
};

const PlyxJqFunctions* plyx_jq_module(unsigned version);

}  // extern "C"

namespace plyx::modules {

/// The jq module's functions, loaded on the first call.
const PlyxJqFunctions& jq();

}  // namespace plyx::modules
