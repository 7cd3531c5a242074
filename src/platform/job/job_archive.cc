#include "platform/job/job_archive.h"

#include <zip.h>

#include <memory>

namespace plyx::platform {
namespace {

struct SourceFree {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using Source = std::unique_ptr<zip_source_t, SourceFree>;

[[noreturn]] void failArchive(const std::string& step, zip_error_t* error) {
  const std::string reason = zip_error_strerror(error);
  throw ZipArchiveError(step + ": " + reason);
}

// Reads the finished archive back out of its memory source.
std::string contentOf(zip_source_t* source) {
  zip_stat_t stat;
  if (zip_source_open(source) != 0) failArchive("open archive", zip_source_error(source));
  if (zip_source_stat(source, &stat) != 0) failArchive("size archive", zip_source_error(source));
  std::string bytes(static_cast<std::size_t>(stat.size), '\0');
  const zip_int64_t read = zip_source_read(source, bytes.data(), bytes.size());
  zip_source_close(source);
  if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size) {
    failArchive("read archive", zip_source_error(source));
  }
  return bytes;
}

}  // namespace

std::string zipArchive(const std::vector<ZipEntry>& entries) {
  // libzip writes nothing for an archive without entries; an empty archive is its end
  // record alone.
  if (entries.empty()) return std::string("PK\x05\x06", 4) + std::string(18, '\0');
  zip_error_t error;
  zip_error_init(&error);
  Source memory(zip_source_buffer_create(nullptr, 0, 0, &error));
  if (!memory) failArchive("create archive", &error);
  // The archive must not free the memory source on close: its content is read afterwards.
  zip_source_keep(memory.get());
  zip_t* archive = zip_open_from_source(memory.get(), ZIP_TRUNCATE, &error);
  if (archive == nullptr) {
    zip_source_free(memory.get());
    failArchive("open archive", &error);
  }
  for (const auto& entry : entries) {
    zip_source_t* data = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
    const zip_int64_t index =
        data == nullptr ? -1 : zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      if (data != nullptr) zip_source_free(data);
      const std::string reason = zip_strerror(archive);
      zip_discard(archive);
      throw ZipArchiveError("add " + entry.name + ": " + reason);
    }
    if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) != 0) {
      const std::string reason = zip_strerror(archive);
      zip_discard(archive);
      throw ZipArchiveError("compress " + entry.name + ": " + reason);
    }
  }
  if (zip_close(archive) != 0) {
    const std::string reason = zip_strerror(archive);
    zip_discard(archive);
    throw ZipArchiveError("close archive: " + reason);
  }
  return contentOf(memory.get());
}

}  // namespace plyx::platform
