/*
 * Builds a deflate-compressed zip archive in memory from named byte buffers and hands its bytes to
 * a caller's buffer. archive wraps buildArchive so that anything thrown becomes text for error and
 * a result of 1. buildArchive adds each entry, and zip_close writes the archive into a memory
 * source that is kept open for reading. readContent then copies that content out. plyx_zip_module
 * gives the table only to the matching interface version.
 */
#include "modules/zip_module.h"

#include <zip.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Lets the unique_ptr free the memory source when buildArchive returns.
struct SourceFree {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using Source = std::unique_ptr<zip_source_t, SourceFree>;

// Joins the step name with libzip's text, such as "open archive: <reason>".
[[noreturn]] void failArchive(const std::string& step, zip_error_t* error) {
  const std::string reason = zip_error_strerror(error);
  throw std::runtime_error(step + ": " + reason);
}

// Reads the finished archive out of its memory source.
void readContent(zip_source_t* source, PlyxBuffer out) {
  zip_stat_t stat;
  if (zip_source_open(source) != 0) failArchive("open archive", zip_source_error(source));
  if (zip_source_stat(source, &stat) != 0) failArchive("size archive", zip_source_error(source));
  // The archive's bytes go where out.room returns room for stat.size of them.
  char* bytes = out.room(out.state, static_cast<std::size_t>(stat.size));
  const zip_int64_t read = zip_source_read(source, bytes, stat.size);
  zip_source_close(source);
  // A short read fails just as a negative one does.
  if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size) {
    failArchive("read archive", zip_source_error(source));
  }
}

void buildArchive(const PlyxZipEntry* entries, std::size_t count, PlyxBuffer out) {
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
  for (std::size_t i = 0; i < count; ++i) {
    const PlyxZipEntry& entry = entries[i];
    // With freep 0 libzip neither copies nor frees entry.bytes, so every buffer must stay valid
    // until zip_close reads it.
    zip_source_t* data = zip_source_buffer(archive, entry.bytes, entry.size, 0);
    const zip_int64_t index =
        data == nullptr ? -1 : zip_file_add(archive, entry.name, data, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // Freed only when adding failed; once added, the archive owns the source.
      if (data != nullptr) zip_source_free(data);
      const std::string reason = zip_strerror(archive);
      zip_discard(archive);
      throw std::runtime_error("add " + std::string(entry.name) + ": " + reason);
    }
    // Deflate at libzip's default level for each entry.
    if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) !=
        0) {
      const std::string reason = zip_strerror(archive);
      zip_discard(archive);
      throw std::runtime_error("compress " + std::string(entry.name) + ": " + reason);
    }
  }
  // Entries are read and compressed here, into the kept memory source.
  if (zip_close(archive) != 0) {
    const std::string reason = zip_strerror(archive);
    zip_discard(archive);
    throw std::runtime_error("close archive: " + reason);
  }
  readContent(memory.get(), out);
}

int archive(const PlyxZipEntry* entries, std::size_t count, PlyxBuffer out, PlyxText error) {
  return plyx::modules::reporting(error, [&] { buildArchive(entries, count, out); });
}

constexpr PlyxZipFunctions kFunctions{archive};

}  // namespace

extern "C" __attribute__((visibility("default"))) const PlyxZipFunctions* plyx_zip_module(
    unsigned version) {
  // Null for any other version, so a mismatched module is refused.
  return version == plyx::modules::kInterfaceVersion ? &kFunctions : nullptr;
}
