#include "net/token_cache.h"

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "util/expiring_cache.h"
#include "util/files.h"
#include "util/logger.h"
#include "util/rfc3339.h"

namespace plyx::net {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Manager {
  util::ExpiringCache store{60s, 1s};
  std::string folder;
};

std::unique_ptr<Manager>& manager() {
  static std::unique_ptr<Manager> instance;
  return instance;
}

void loadEntry(Manager& m, const fs::directory_entry& entry) {
  const std::string path = entry.path().string();
  std::string text;
  try {
    text = util::readFile(path);
  } catch (const std::exception& e) {
    log::Error(e.what());
    return;
  }
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_object() || !json.contains("expiration_time") || !json.contains("content") ||
      !json["expiration_time"].is_string() || !json["content"].is_string()) {
    log::Error("cache file", path, "is not a cache record");
    return;
  }
  const auto expiry = util::parseRfc3339(json["expiration_time"].get<std::string>());
  if (!expiry) {
    log::Error("cache file", path, "has no valid expiration time");
    return;
  }
  const auto remaining = *expiry - std::chrono::system_clock::now();
  if (remaining > std::chrono::system_clock::duration::zero()) {
    m.store.Set(entry.path().filename().string(), json["content"].get<std::string>(), remaining);
    return;
  }
  std::error_code error;
  fs::remove(entry.path(), error);
  if (error) log::Error("remove expired cache file", path, "failed:", error.message());
}

}  // namespace

void TokenCache::Init(const std::string& folder) {
  auto m = std::make_unique<Manager>();
  m->folder = folder;
  if (!util::FileIsExisted(folder)) util::CreateDirectoryIfNotExist(folder);
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) loadEntry(*m, entry);
  }
  manager() = std::move(m);
}

std::optional<std::string> TokenCache::Get(const std::string& key) {
  if (!manager()) return std::nullopt;
  return manager()->store.Get(key);
}

void TokenCache::Store(const std::string& key, const std::string& value,
                       std::chrono::system_clock::time_point expiresAt) {
  if (!manager()) return;
  const auto lifetime = expiresAt - std::chrono::system_clock::now();
  if (lifetime <= std::chrono::system_clock::duration::zero()) return;
  manager()->store.Set(key, value, lifetime);
  const nlohmann::ordered_json record = {{"expiration_time", util::formatRfc3339(expiresAt)},
                                         {"content", value}};
  try {
    util::CreateDirectoryIfNotExist(manager()->folder);
    util::writeFileAtomically((fs::path(manager()->folder) / key).string(), record.dump(), 0600);
  } catch (const std::exception& e) {
    log::Error("store token cache failed:", e.what());
  }
}

}  // namespace plyx::net
