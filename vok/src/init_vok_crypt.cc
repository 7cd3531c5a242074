#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <limits>

#include "vok/crypto.h"
#include "vok/file_util.h"
#include "vok/rotation_journal.h"
#include "vok/vok_crypt.h"

namespace vok {
namespace fs = std::filesystem;
namespace {

constexpr long long kMaxLifeTime = std::numeric_limits<long long>::max();

long long ScaledOrMax(long long value, long long factor) {
  return value > kMaxLifeTime / factor ? kMaxLifeTime : value * factor;
}

// Rotation period in milliseconds; "never" when no positive period is configured.
long long LifeTime(const KeyManagerSettings& settings) {
  auto secs = settings.Number("root_key_update_period_secs");
  if (secs && *secs > 0) return ScaledOrMax(*secs, 1000);
  auto days = settings.Number("root_key_update_period_days");
  if (days && *days > 0) return ScaledOrMax(*days, 86400000);
  return kMaxLifeTime;
}

KeyManagerSettings ReadKeyManager(const fs::path& folder, const fs::path& path) {
  try {
    if (!PathExists(path)) {
      MakeDir(folder);
      // Another process may create it at the same moment: its file is kept, never replaced.
      WriteFileAtomic(path, kDefaultKeyManagerJson, /*replace=*/false);
    }
  } catch (const Error&) {
    throw Error("init key manager file fail");
  }
  try {
    return KeyManagerSettings::Parse(ReadWholeFile(path), path);
  } catch (const Error& e) {
    std::cout << "file parse failed, file err:" << e.what() << std::endl;
    throw Error(std::string("file parse failed, file err:") + e.what());
  }
}

std::unique_ptr<RootKeyComponentFiles> ComponentFiles(const KeyManagerSettings& settings,
                                                      const fs::path& workDir) {
  auto list = settings.Text("root_key_components");
  if (!list) throw Error("root_key_components is missing in the key manager file");
  std::vector<fs::path> paths;
  for (size_t start = 0;;) {
    size_t cut = list->find(';', start);
    paths.push_back(JoinToFolder(workDir, list->substr(start, cut - start)));
    if (cut == std::string::npos) break;
    start = cut + 1;
  }
  if (paths.size() < 2) throw Error("rkc path less than 2.");
  for (const auto& path : paths) MakeDir(path.parent_path());
  long long len = settings.NumberOr("root_key_component_len", kDefaultComponentLength);
  // Empty components would make the root key a constant.
  if (len < 1 || len > 4096) throw Error("root_key_component_len is out of range");
  return std::make_unique<RootKeyComponentFiles>(std::move(paths), static_cast<size_t>(len));
}

// A key store is only created on a fresh installation. When components exist, work keys
// were made with them; a key store missing then means the key-manager file names the wrong
// file (or the store was lost), and a new empty one would silently orphan every stored secret.
void RefuseNewStoreBesideOldKeys(const fs::path& keystoreFile, const RootKeyComponentFiles& rkc,
                                 const fs::path& managerPath) {
  if (PathExists(keystoreFile)) return;
  for (const auto& component : rkc.paths()) {
    if (!PathExists(component)) continue;
    throw Error("key store " + keystoreFile.string() + " does not exist, but root key component " +
                component.string() + " does; check \"keystore\" in " + managerPath.string() +
                ", or remove the key material to start afresh and store the secrets again");
  }
}

// Damaged components are reported when the program starts, naming the file, rather than as
// an anonymous failure of the first secret that needs them.
void CheckComponentsOfWorkKeys(const KeyStore& store, const RootKeyComponentFiles& rkc) {
  auto keys = store.LoadAll();
  if (!keys || keys->empty()) return;
  try {
    rkc.Read();
  } catch (const MissingComponentError&) {
    // Reported by the first operation that needs the root key, as before.
  }
}

bool InsideFolder(const fs::path& path, const fs::path& folder) {
  auto rel = path.lexically_normal().lexically_relative(folder.lexically_normal());
  return !rel.empty() && *rel.begin() != "..";
}

// Key material readable by other local users is no longer secret: everything in the work
// folder, and the named key files wherever they are, is made owner-only again. Links are not
// followed, and a bounded walk keeps a planted huge tree from stalling start-up.
std::vector<fs::path> TightenKeyMaterial(const fs::path& workDir,
                                         const std::vector<fs::path>& keyFiles) {
  constexpr int kMaxEntries = 10000;
  std::vector<fs::path> tightened;
  if (TightenToOwner(workDir)) tightened.push_back(workDir);
  std::error_code ec;
  int seen = 0;
  for (fs::recursive_directory_iterator it(workDir, ec), end;
       !ec && it != end && seen < kMaxEntries; it.increment(ec), ++seen) {
    if (TightenToOwner(it->path())) tightened.push_back(it->path());
  }
  for (const auto& file : keyFiles) {
    if (!InsideFolder(file, workDir) && TightenToOwner(file)) tightened.push_back(file);
  }
  return tightened;
}

}  // namespace

std::unique_ptr<VokCrypt> InitVokCrypt(const fs::path& workDir, const fs::path& keyManagerFile) {
  fs::path folder = keyManagerFile.parent_path();
  if (folder.empty()) folder = ".";
  try {
    if (!PathExists(folder)) MakeDir(folder);
  } catch (const Error&) {
    throw Error("check and create key manager dir fail");
  }
  fs::path managerPath = JoinToFolder(folder, keyManagerFile.filename());
  KeyManagerSettings settings = ReadKeyManager(folder, managerPath);

  StorePaths paths;
  std::error_code ec;
  paths.workDir = fs::absolute(workDir, ec);
  fs::path keystoreFile;
  try {
    keystoreFile = JoinToFolder(folder, settings.Text("keystore").value_or("keystore.xml"));
    if (!ec) MakeDir(paths.workDir);
  } catch (const Error& e) {
    throw Error(std::string("init keystore fail, cause:") + e.what());
  }
  // The locks live in the owner-only work folder, where no other user can hold or plant them.
  paths.ksProcLocker = paths.workDir / (Sha256Hex(keystoreFile.string()) + ".plock");
  paths.rkcProcLocker = paths.workDir / "update_lock";
  paths.journal = paths.workDir / "rotation.journal";
  if (ec || !paths.ksProcLocker.is_absolute()) throw Error("can not get lock file");

  long long lifeTime = LifeTime(settings);
  auto components = ComponentFiles(settings, paths.workDir);
  auto store = std::make_unique<KeyStore>(keystoreFile);
  std::vector<fs::path> keyFiles = components->paths();
  keyFiles.push_back(keystoreFile);
  try {
    RecoverInterruptedRotation(paths, keyFiles);
    RefuseNewStoreBesideOldKeys(keystoreFile, *components, managerPath);
    store->LoadOrCreate();
    CheckComponentsOfWorkKeys(*store, *components);
  } catch (const Error& e) {
    throw Error(std::string("init keystore fail, cause:") + e.what());
  }
  keyFiles.push_back(managerPath);
  std::vector<fs::path> folders = {paths.workDir, folder, keystoreFile.parent_path()};
  for (const auto& component : components->paths()) folders.push_back(component.parent_path());
  for (const auto& each : folders) {
    if (InsideFolder(each, paths.workDir) || each == paths.workDir) RemoveStaleTemporaries(each);
  }
  auto tightened = TightenKeyMaterial(paths.workDir, keyFiles);
  auto crypt = std::make_unique<VokCrypt>(std::move(settings), std::move(store),
                                          std::move(components), std::move(paths), lifeTime);
  // A damaged store is named now, as damaged components are, rather than rewritten by the
  // first secret stored. Set-up only reads: whether every work key decrypts is checked when a
  // new key is about to rewrite the store, so no start-up derives a root key.
  try {
    crypt->RequireWholeStore(/*decrypt=*/false);
  } catch (const Error& e) {
    throw Error(std::string("init keystore fail, cause:") + e.what());
  }
  crypt->tightened_ = std::move(tightened);
  return crypt;
}

fs::path DefaultWorkDir(std::optional<fs::path> home) {
  if (!home) {
    const char* env = std::getenv("HOME");
    if (env && *env) {
      home = env;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
      home = pw->pw_dir;
    } else {
      throw Error("can not find the home folder");
    }
  }
  return *home / ".vok";
}

std::unique_ptr<VokCrypt> InitVokCryptInHome(std::optional<fs::path> home) {
  fs::path workDir = DefaultWorkDir(std::move(home));
  return InitVokCrypt(workDir, workDir / "config" / "key_manager.json");
}

}  // namespace vok
