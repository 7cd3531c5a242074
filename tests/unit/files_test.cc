/*
 * Unit tests for the file helpers: home-directory lookup, path queries, owner-only folder
 * creation, atomic writes with exact modes, an inter-process file lock, size-bounded reads of
 * regular files, cleanup of stale temporaries and tightening of permissions. Each test works
 * inside its own test::TempDir and checks results through stat and std::filesystem instead of
 * through the helpers under test. modeOf and entriesIn read back permission bits and folder entry
 * counts, and ScopedEnv saves and restores one environment variable around a block. The lock tests
 * fork a child, so the lock is tried from a second process.
 */
#include "util/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "support/process.h"
#include "util/fatal_error.h"
#include "util/file_lock.h"

namespace plyx::util {
namespace {

// Keeps the permission bits and the setuid, setgid and sticky bits (mask 07777), so a result
// compares directly with an octal mode such as 0700. A failed stat is recorded as a test failure,
// and the zeroed struct then yields 0.
mode_t modeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Walks a directory_iterator to its end and counts the entries. The atomic-write tests use it to
// show that no temporary file was left beside the target.
size_t entriesIn(const std::string& folder) {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

// Restores an environment variable when the test ends.
class ScopedEnv {
 public:
  // Saves the current value before changing it. A null value unsets the variable, so a test can
  // cover both "set but empty" and "absent".
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // Puts the saved value back. If the variable was absent at construction, it is unset again
  // instead of being left empty.
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the caller's string must outlive this object. Every caller here
  // passes a literal.
  const char* name_;
  // Empty when the variable was unset at construction, which is a different state from being set
  // to an empty string.
  std::optional<std::string> old_;
};

TEST(getHomeDir, PrefersHomeAndFallsBackToTheUserDatabase) {
  {
    ScopedEnv home("HOME", "/some/home");
    EXPECT_EQ(getHomeDir(), "/some/home");
  }
  // Both an empty and an absent HOME must lead to the fallback. The fallback's value depends on
  // the machine, so only a non-empty result is checked.
  for (const char* value : {"", static_cast<const char*>(nullptr)}) {
    ScopedEnv home("HOME", value);
    EXPECT_FALSE(getHomeDir().empty());
  }
}

TEST(FileQueries, DescribeFilesFoldersAndMissingPaths) {
  test::TempDir dir;
  std::string file = dir.path() + "/file";
  std::ofstream(file) << "x";
  struct Case {
    std::string path;
    bool isDir, exists;
    std::optional<std::string> notAFileReason;
  };
  // notAFileReason is the exact text isFileExistAndNotFolder returns, and nullopt only for a
  // regular file. The directory message ends with a space exactly as written.
  const std::vector<Case> cases = {
      {file, false, true, std::nullopt},
      {dir.path(), true, true, dir.path() + " is a directory "},
      {dir.path() + "/missing", false, false,
       "stat " + dir.path() + "/missing: No such file or directory"},
      // Anything but "does not exist" counts as existing.
      {file + "/below", false, true, "stat " + file + "/below: Not a directory"},
  };
  for (const Case& c : cases) {
    std::error_code error;
    EXPECT_EQ(isDir(c.path, error), c.isDir) << c.path;
    // isDir reports an error only when stat fails. A directory yields a reason from
    // isFileExistAndNotFolder but no error, hence "&& !c.isDir". For the missing path, the reason
    // is set and isDir is false, so an error is expected.
    EXPECT_EQ(static_cast<bool>(error), c.notAFileReason && !c.isDir) << c.path;
    EXPECT_EQ(fileExists(c.path), c.exists) << c.path;
    EXPECT_EQ(isFileExistAndNotFolder(c.path), c.notAFileReason) << c.path;
  }
}

TEST(createDirectoryIfNotExist, CreatesOwnerOnlyParentsOrFailsFatally) {
  test::TempDir dir;
  std::string deep = dir.path() + "/a/b/c";
  // Three levels are missing, and each one created on the way (checked for "a" and for "c") must
  // get 0700.
  createDirectoryIfNotExist(deep);
  EXPECT_EQ(modeOf(dir.path() + "/a"), 0700u);
  EXPECT_EQ(modeOf(deep), 0700u);
  // A second call on a folder that already exists must succeed without throwing.
  EXPECT_NO_THROW(createDirectoryIfNotExist(deep));

  // A dangling link does not exist for the status query, yet cannot become a folder.
  std::string dangling = dir.path() + "/dangling";
  // The link points below a folder that does not exist, so following it finds nothing.
  std::filesystem::create_symlink(dir.path() + "/nowhere/x", dangling);
  EXPECT_THROW(createDirectoryIfNotExist(dangling), FatalError);
}

TEST(WriteFileAtomically, ReplacesContentWithTheExactMode) {
  test::TempDir dir;
  std::string path = dir.path() + "/data";
  // With umask 077, group read would be stripped from 0640 if the mode came only from the create
  // call. The 0640 read back below shows that writeFileAtomically sets the exact mode.
  mode_t oldMask = umask(077);
  writeFileAtomically(path, "first", 0640);
  umask(oldMask);
  EXPECT_EQ(modeOf(path), 0640u);
  // This 13-byte string has a NUL inside. Passing the length keeps the bytes after the NUL, so the
  // round trip proves binary content is written whole. The narrower 0600 also shows that replacing
  // a file applies the new mode.
  writeFileAtomically(path, std::string("second\0binary", 13), 0600);
  EXPECT_EQ(readFile(path), std::string("second\0binary", 13));
  EXPECT_EQ(modeOf(path), 0600u);
  // Only the target remains in the folder, so no temporary file was left behind.
  EXPECT_EQ(entriesIn(dir.path()), 1u);
}

TEST(WriteFileAtomically, FailureKeepsTheTargetAndRemovesTheTemporary) {
  test::TempDir dir;
  // The parent folder is missing, so nothing can be created and a system_error comes back.
  EXPECT_THROW(writeFileAtomically(dir.path() + "/none/data", "x", 0600), std::system_error);
  std::string folderTarget = dir.path() + "/folder";
  std::filesystem::create_directory(folderTarget);
  // A folder in the way cannot be replaced. It must survive, and the entry count of 1 (the folder
  // itself) shows the temporary file was removed.
  EXPECT_THROW(writeFileAtomically(folderTarget, "x", 0600), std::system_error);
  EXPECT_TRUE(std::filesystem::is_directory(folderTarget));
  EXPECT_EQ(entriesIn(dir.path()), 1u);

  // readFile reports a missing file as a system_error that carries errno ENOENT.
  try {
    readFile(dir.path() + "/missing");
    ADD_FAILURE() << "missing file read";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code().value(), ENOENT);
  }
}

// The caller's path, never the temporary name beside it, is what a failure names.
TEST(WriteFileAtomically, FailuresNameThePathAsGiven) {
  test::TempDir dir;
  const std::string folderTarget = dir.path() + "/folder";
  std::filesystem::create_directory(folderTarget);
  // Both failing targets go through both the replacing writer and the new-file writer, which makes
  // four combinations.
  for (const std::string& path : {dir.path() + "/none/data", folderTarget}) {
    for (const bool replace : {true, false}) {
      SCOPED_TRACE(path + (replace ? " replaced" : " new"));
      try {
        replace ? writeFileAtomically(path, "x", 0600) : writeNewFileAtomically(path, "x", 0600);
        ADD_FAILURE() << "no error";
      } catch (const std::system_error& e) {
        const std::string what = e.what();
        // The message must show the path framed by a space and a colon. ".tmp-" is the temporary
        // naming that removeStaleTemporaries also matches.
        EXPECT_NE(what.find(" " + path + ": "), std::string::npos) << what;
        EXPECT_EQ(what.find(".tmp-"), std::string::npos) << what;
      }
    }
  }
}

// Runs tryLock in a child process: true when the child got the lock.
bool childGetsLock(const std::string& lockPath) {
  // The child leaves through _exit so that it runs no gtest teardown or atexit handlers of the
  // parent. Exit status 0 means the child got the lock.
  pid_t child = fork();
  if (child == 0) _exit(FileLock::tryLock(lockPath) ? 0 : 1);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  return WEXITSTATUS(status) == 0;
}

TEST(FileLock, ExcludesOtherProcessesUntilReleased) {
  test::TempDir dir;
  std::string lockPath = dir.path() + "/settings.lock";
  {
    // Holding the lock creates the lock file with mode 0600.
    FileLock held(lockPath);
    EXPECT_EQ(modeOf(lockPath), 0600u);
    EXPECT_FALSE(childGetsLock(lockPath));
    // Moving the lock must keep it held: the moved-from object must not release it when it is
    // destroyed.
    FileLock moved(std::move(held));
    EXPECT_FALSE(childGetsLock(lockPath));
  }
  // Both objects have gone out of scope, so the lock is free again for another process and for
  // this one.
  EXPECT_TRUE(childGetsLock(lockPath));
  std::optional<FileLock> again = FileLock::tryLock(lockPath);
  EXPECT_TRUE(again.has_value());
  // Unlike tryLock, the constructor throws when the lock file cannot be created.
  EXPECT_THROW(FileLock(dir.path() + "/none/x.lock"), std::system_error);
}

TEST(ReadRegularFile, RefusesWhatCouldHangOrExhaustMemory) {
  test::TempDir dir;
  const std::string fifo = dir.path() + "/fifo";
  // A FIFO with no writer would block a plain open or read, so readRegularFile must refuse it by
  // its file type.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = dir.path() + "/big";
  // 11 bytes is one past the limit of 10 passed below. The 10-byte file sits exactly at the limit
  // and must be read whole.
  std::ofstream(big) << std::string(11, 'x');
  const std::string fits = dir.path() + "/fits";
  std::ofstream(fits) << std::string(10, 'x');
  struct Case {
    std::string path;
    std::string message;
  };
  // /dev/zero never ends, so it is refused as not regular before any size check applies.
  for (const Case& c : std::vector<Case>{{fifo, fifo + " is not a regular file"},
                                         {"/dev/zero", "/dev/zero is not a regular file"},
                                         {big, big + " is larger than 10 bytes"}}) {
    try {
      readRegularFile(c.path, 10);
      ADD_FAILURE() << c.path;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
  EXPECT_EQ(readRegularFile(fits, 10), std::string(10, 'x'));
}

TEST(RemoveStaleTemporaries, RemovesOnlyOldFilesOfOurOwnNaming) {
  test::TempDir dir;
  const std::string folder = dir.path();
  // These are the names to remove: a leading dot, the target name, ".tmp-", then eight lowercase
  // hexadecimal characters.
  const std::vector<std::string> ours = {folder + "/.config.ini.tmp-ab12cd34",
                                         folder + "/.token-0a.tmp-00000000"};
  // Each of these differs from that form in one way: uppercase hex, no leading dot, only seven
  // characters, or no temporary suffix at all.
  const std::vector<std::string> kept = {
      folder + "/.config.ini.tmp-AB12CD34", folder + "/config.ini.tmp-ab12cd34",
      folder + "/.config.ini.tmp-ab12cd3", folder + "/config.ini"};
  // Every file is aged by two minutes except young, which keeps the current time.
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2);
  for (const auto& path : ours) std::ofstream(path) << "torn";
  for (const auto& path : kept) std::ofstream(path) << "keep";
  for (const auto& path : ours) std::filesystem::last_write_time(path, old);
  for (const auto& path : kept) std::filesystem::last_write_time(path, old);
  const std::string young = folder + "/.config.ini.tmp-zz99yy88";
  std::ofstream(young) << "writing";

  removeStaleTemporaries(folder);

  for (const auto& path : ours) EXPECT_FALSE(std::filesystem::exists(path)) << path;
  for (const auto& path : kept) EXPECT_TRUE(std::filesystem::exists(path)) << path;
  EXPECT_TRUE(std::filesystem::exists(young));
}

TEST(TightenToOwner, ClearsGroupAndOtherBitsWithoutFollowingLinks) {
  test::TempDir dir;
  const std::string file = dir.path() + "/f";
  const std::string target = dir.path() + "/target";
  const std::string link = dir.path() + "/link";
  std::ofstream(file) << "x";
  std::ofstream(target) << "x";
  chmod(file.c_str(), 0754);
  chmod(target.c_str(), 0644);
  std::filesystem::create_symlink(target, link);
  // Returns true when it changed bits: 0754 becomes 0700. Returns false on the second call, when
  // nothing was left to clear.
  EXPECT_TRUE(tightenToOwner(file));
  EXPECT_FALSE(tightenToOwner(file));
  // The link is not followed. The call returns false and the target keeps 0644, as checked below.
  EXPECT_FALSE(tightenToOwner(link));
  struct stat info {};
  stat(file.c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  stat(target.c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

}  // namespace
}  // namespace plyx::util
