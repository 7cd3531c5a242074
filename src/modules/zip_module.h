#pragma once

#include "modules/module_interface.h"

// The zip module: libzip's archive writer (platform/job/job_archive.h uses it).

extern "C" {

struct PlyxZipEntry {
  const char* name;
  const char* bytes;
  std::size_t size;
};

/// The caller's memory for a result whose size is known before it is written: `room` gives
/// `size` writable bytes, so an archive is copied once, into its final place.
struct PlyxBuffer {
  void* state;
  char* (*room)(void* state, std::size_t size);
};

struct PlyxZipFunctions {
  /// A zip archive of `count` entries in order, each compressed with deflate, written into
  /// `out`. 0 on success; otherwise the step that failed and why go to `error` and the
  /// result is 1.
  int (*archive)(const PlyxZipEntry* entries, std::size_t count, PlyxBuffer out, PlyxText error);
};

const PlyxZipFunctions* plyx_zip_module(unsigned version);

}  // extern "C"

namespace plyx::modules {

/// The zip module's functions, loaded on the first call.
const PlyxZipFunctions& zip();

}  // namespace plyx::modules
