#pragma once

#include "modules/module_interface.h"

// The YAML module: yaml-cpp's parser (platform/definition/ uses it). It hands a document
// over as a walk of events, and the program builds what it needs from them.

extern "C" {

/// What a scalar event carries.
enum PlyxYamlScalar {
  kPlyxYamlKey = 0,    ///< the key of the next mapping entry
  kPlyxYamlPlain = 1,  ///< a plain scalar, to be typed by the reader
  kPlyxYamlText = 2,   ///< a quoted or block scalar, or one tagged !!str: text as written
  kPlyxYamlNull = 3,   ///< null, ~ or nothing
};

struct PlyxYamlEvents {
  void* state;
  /// A mapping (`mapping` 1) or a sequence (0) begins; its entries follow until close.
  void (*open)(void* state, int mapping);
  void (*close)(void* state);
  void (*scalar)(void* state, int kind, const char* text, std::size_t size);
};

/// The keys a record declares, asked for one by one: `member` gives the schema of a key
/// (matched as reading matches keys) or null when `schema` declares none; `isRecord` tells
/// whether a schema declares keys at all.
struct PlyxKeySchemaView {
  const void* root;
  const void* (*member)(const void* schema, const char* key, std::size_t size);
  int (*isRecord)(const void* schema);
};

struct PlyxYamlFunctions {
  /// Walks the first document of `yaml` through `events`. 0 on success; otherwise
  /// (YAML that does not parse, a key that is no scalar, a document nested or expanded
  /// beyond sane limits) no event is sent, the message goes to `error` and the result is 1.
  int (*read)(const char* yaml, std::size_t size, PlyxYamlEvents events, PlyxText error);
  /// Hands each key of `yaml` that `schema` does not declare to `found`, as
  /// "<line>:<column>: <path>". With `wrapped`, the root schema declares the one top-level
  /// key the record sits under, and other top-level keys are not reported. Text that is no
  /// YAML gives none.
  void (*unknownKeys)(const char* yaml, std::size_t size, PlyxKeySchemaView schema, int wrapped,
                      PlyxText found);
};

const PlyxYamlFunctions* plyx_yaml_module(unsigned version);

}  // extern "C"

namespace plyx::modules {

/// The YAML module's functions, loaded on the first call.
const PlyxYamlFunctions& yaml();

}  // namespace plyx::modules
