#pragma once

#include <cstddef>
#include <exception>
#include <string>

// What the program and its modules pass each other. A module is a small shared library that
// wraps one library only some commands need (libjq, libzip, yaml-cpp), so that every other
// run never loads it. Its one exported function takes the interface version the program was
// built with and returns a table of functions, or null for another version. Only C types
// cross: the program and a module never share an allocation, an exception or a C++ object.

extern "C" {

/// A receiver of text: each call hands over one piece.
struct PlyxText {
  void* state;
  void (*take)(void* state, const char* data, std::size_t size);
};

}  // extern "C"

namespace plyx::modules {

/// Raised whenever a function table changes shape or meaning.
inline constexpr unsigned kInterfaceVersion = 1;

/// A receiver that appends every piece to `text`.
inline PlyxText appendTo(std::string& text) {
  return {&text, [](void* state, const char* data, std::size_t size) {
            static_cast<std::string*>(state)->append(data, size);
          }};
}

/// Hands `text` to `receiver` as one piece.
inline void give(PlyxText receiver, const std::string& text) {
  receiver.take(receiver.state, text.data(), text.size());
}

/// Runs a module function's `step` and turns what it throws into text for `error`: 0 when
/// it succeeded, 1 when not. No exception leaves a module.
template <class Step>
int reporting(PlyxText error, Step step) {
  try {
    step();
    return 0;
  } catch (const std::exception& e) {
    give(error, e.what());
    return 1;
  }
}

}  // namespace plyx::modules
