// The replay program of the test build: `plyx_fuzz_replay <target> <corpus folder> [<seconds>]`
// feeds every file of the folder to the target, as libFuzzer would, and fails on the first input
// that breaks it (an abort), when the folder holds no input at all, or when an input takes
// longer than <seconds> (default 2).
//
// The time limit: every corpus input is at most a few kilobytes, which each reader takes in a
// few milliseconds (a whole corpus replays in about a tenth of a second, start-up included). A
// reader that turns quadratic or worse on one of them takes seconds instead, and would only
// slow the suite were it not measured. Two seconds stays clear of a loaded machine (two cores
// shared by several builds) by a factor of hundreds; the build scales it as it scales the
// suites' limits (four times under the sanitizers). An input that never returns is left to the
// suite's own time limit.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "fuzz_target.h"

namespace plyx::fuzz {
namespace {

std::map<std::string, Entry>& targets() {
  static std::map<std::string, Entry> all;
  return all;
}

constexpr double kDefaultSecondsPerInput = 2.0;

}  // namespace

bool registerTarget(const char* name, Entry entry) {
  targets()[name] = entry;
  return true;
}

}  // namespace plyx::fuzz

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  using Clock = std::chrono::steady_clock;
  const double limit = argc == 4 ? std::atof(argv[3]) : plyx::fuzz::kDefaultSecondsPerInput;
  if (argc < 3 || argc > 4 || !plyx::fuzz::targets().contains(argv[1]) || !(limit > 0)) {
    std::cerr << "usage: " << argv[0] << " <target> <corpus folder> [<seconds per input>]\n";
    return 2;
  }
  const auto entry = plyx::fuzz::targets().at(argv[1]);
  std::vector<fs::path> inputs;
  for (const auto& file : fs::directory_iterator(argv[2])) {
    if (file.is_regular_file()) inputs.push_back(file.path());
  }
  std::sort(inputs.begin(), inputs.end());
  std::vector<std::string> slow;
  for (const auto& input : inputs) {
    std::ifstream in(input, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::cerr << "replaying " << input.filename().string() << "\n";
    const auto start = Clock::now();
    entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    const std::chrono::duration<double> took = Clock::now() - start;
    if (took.count() > limit) {
      slow.push_back(input.filename().string());
      std::cerr << "input " << input.filename().string() << " of " << argv[1] << " took "
                << took.count() << " s, over the limit of " << limit << " s per input\n";
    }
  }
  std::cout << inputs.size() << " inputs of " << argv[1] << " replayed\n";
  if (!slow.empty()) {
    std::cout << slow.size() << " inputs of " << argv[1] << " over the time limit:";
    for (const auto& name : slow) std::cout << " " << name;
    std::cout << "\n";
    return 1;
  }
  return inputs.empty() ? 1 : 0;
}
