// The replay program of the test build: `plyx_fuzz_replay <target> <corpus folder>` feeds
// every file of the folder to the target, as libFuzzer would, and fails on the first input
// that breaks it (an abort) or when the folder holds no input at all.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>

#include "fuzz_target.h"

namespace plyx::fuzz {
namespace {

std::map<std::string, Entry>& targets() {
  static std::map<std::string, Entry> all;
  return all;
}

}  // namespace

bool registerTarget(const char* name, Entry entry) {
  targets()[name] = entry;
  return true;
}

}  // namespace plyx::fuzz

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc != 3 || !plyx::fuzz::targets().contains(argv[1])) {
    std::cerr << "usage: " << argv[0] << " <target> <corpus folder>\n";
    return 2;
  }
  const auto entry = plyx::fuzz::targets().at(argv[1]);
  std::vector<fs::path> inputs;
  for (const auto& file : fs::directory_iterator(argv[2])) {
    if (file.is_regular_file()) inputs.push_back(file.path());
  }
  std::sort(inputs.begin(), inputs.end());
  for (const auto& input : inputs) {
    std::ifstream in(input, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::cerr << "replaying " << input.filename().string() << "\n";
    entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  std::cout << inputs.size() << " inputs of " << argv[1] << " replayed\n";
  return inputs.empty() ? 1 : 0;
}
