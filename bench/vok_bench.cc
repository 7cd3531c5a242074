// Cost of protecting and recovering one secret with the default key derivation settings.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "vok/vok_crypt.h"

namespace {

// One temporary home for the whole run, with its key material created on first use.
class BenchHome {
 public:
  BenchHome() {
    char pattern[] = "/tmp/vok_bench_XXXXXX";
    home_ = ::mkdtemp(pattern);
    vok_ = vok::InitVokCryptInHome(home_);
    cipher_ = vok_->Encrypt("bench-secret-value");
  }
  ~BenchHome() { std::filesystem::remove_all(home_); }
  vok::VokCrypt& vok() { return *vok_; }
  const std::string& cipher() const { return cipher_; }

 private:
  std::filesystem::path home_;
  std::unique_ptr<vok::VokCrypt> vok_;
  std::string cipher_;
};

BenchHome& Home() {
  static BenchHome home;
  return home;
}

void BM_VokEncrypt(benchmark::State& state) {
  auto& vok = Home().vok();
  for (auto _ : state) benchmark::DoNotOptimize(vok.Encrypt("bench-secret-value"));
}
BENCHMARK(BM_VokEncrypt)->Unit(benchmark::kMillisecond);

void BM_VokDecrypt(benchmark::State& state) {
  auto& vok = Home().vok();
  const std::string& cipher = Home().cipher();
  for (auto _ : state) benchmark::DoNotOptimize(vok.Decrypt(cipher));
}
BENCHMARK(BM_VokDecrypt)->Unit(benchmark::kMillisecond);

}  // namespace
