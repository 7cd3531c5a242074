/*
 * Builds a zip archive in memory through the zip module, whose output buffer is a growing
 * std::string.
 */
#include "platform/job/job_archive.h"

#include "modules/zip_module.h"

namespace plyx::platform {

std::string zipArchive(const std::vector<ZipEntry>& entries) {
  // libzip writes nothing for an archive without entries; an empty archive is its end
  // record alone.
  if (entries.empty()) return std::string("PK\x05\x06", 4) + std::string(18, '\0');
  std::vector<PlyxZipEntry> files;
  files.reserve(entries.size());
  for (const auto& entry : entries)
    files.push_back({entry.name.c_str(), entry.bytes.data(), entry.bytes.size()});
  std::string archive;
  const PlyxBuffer into{&archive, [](void* state, std::size_t size) {
                          auto& bytes = *static_cast<std::string*>(state);
                          // Each request resizes the string to `size` and hands back its storage,
                          // so the archive ends up in `archive`.
                          bytes.resize(size);
                          return bytes.data();
                        }};
  std::string error;
  if (modules::zip().archive(files.data(), files.size(), into, modules::appendTo(error)) != 0) {
    // The module's message, appended into `error`, becomes the exception's text.
    throw ZipArchiveError(error);
  }
  return archive;
}

}  // namespace plyx::platform
