#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace vok {

/// Creates `path` with its missing parents, each with `mode`; an existing folder is fine.
/// Throws Error("<path>:make dir err!").
void MakeDir(const std::filesystem::path& path, mode_t mode = 0700);

/// Whether anything exists at `path`; throws Error when the check itself fails.
bool PathExists(const std::filesystem::path& path);

/// Upper bounds of what the library reads: key-manager file, component files and the rotation
/// journal are small; the key store grows by about half a KiB per work key.
inline constexpr size_t kMaxKeyFileBytes = 64 * 1024;
inline constexpr size_t kMaxKeyStoreBytes = 4 * 1024 * 1024;

/// The whole content of a regular file of at most `maxBytes`. The file is opened without
/// blocking and checked first, so a FIFO or a device named in the key-manager file cannot
/// hang the program. Throws Error naming the file and what is wrong with it.
std::string ReadWholeFile(const std::filesystem::path& path, size_t maxBytes = kMaxKeyFileBytes);

/// Removes the library's own temporary files (".<name>.<hex>.tmp", left by a process killed
/// while writing) directly inside `folder` when they are older than `minAge` seconds; a
/// younger one may belong to a writer that is still running. Failures are ignored.
void RemoveStaleTemporaries(const std::filesystem::path& folder, long long minAgeSeconds = 60);

/// Clears the group and other permission bits of `path` (not following a link) when any is
/// set and the file is ours; returns whether it changed anything.
bool TightenToOwner(const std::filesystem::path& path);

/// Writes `data` so that readers see the old or the new content, never a part: a temporary
/// file in the same folder, created exclusively with owner-only permission, written and
/// synced, then renamed over `path`. With `replace` false an existing file is kept and the
/// result is false. Throws Error naming the file.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view data, bool replace = true);

/// Writes `data` to exactly `path` (created exclusively, owner-only, synced) for a later rename;
/// an old file at that name is removed first.
void WriteStagedFile(const std::filesystem::path& path, std::string_view data);

/// Renames and syncs the folder so the rename survives a crash; throws Error.
void DurableRename(const std::filesystem::path& from, const std::filesystem::path& to);

/// Copies the bytes of `source` to `destination`, atomically and owner-only.
void CopyFile(const std::filesystem::path& source, const std::filesystem::path& destination);

/// `name` itself when absolute, otherwise `name` below `folder`.
std::filesystem::path JoinToFolder(const std::filesystem::path& folder,
                                   const std::filesystem::path& name);

}  // namespace vok
