#pragma once

// One fuzz target per reader of outside input. Built with clang and libFuzzer (make fuzz),
// each target is a program of its own whose entry is LLVMFuzzerTestOneInput; built with the
// tests, every target joins one replay program that feeds each file of a corpus folder to the
// target named on its command line, so the corpora stay regression tests.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plyx::fuzz {

using Entry = int (*)(const std::uint8_t* data, std::size_t size);

/// Makes `entry` reachable by `name` in the replay program.
bool registerTarget(const char* name, Entry entry);

/// The input as text.
inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

/// The input cut at every `separator`, empty pieces included.
std::vector<std::string> piecesOf(std::string_view text, char separator);

/// A property every input must keep: when it fails, the input is a finding. Aborts with
/// `what` so that libFuzzer keeps the input and the replay program fails.
void require(bool holds, const char* what);

}  // namespace plyx::fuzz

#ifdef PLYX_FUZZ_REPLAY
// Named after the target, so that the targets can share a batch of the replay program.
#define PLYX_FUZZ_TARGET(name)                                        \
  static int fuzz_##name(const std::uint8_t* data, std::size_t size); \
  [[maybe_unused]] static const bool registered_##name =              \
      plyx::fuzz::registerTarget(#name, fuzz_##name);                 \
  static int fuzz_##name
#else
#define PLYX_FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput
#endif
