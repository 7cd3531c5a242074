/*
 * Packs a list of byte strings into one Base64 text and unpacks it again. The payload is the tag,
 * one marker byte, then each field hex-encoded and ended by ';'.
 */
#include "vok/envelope.h"

#include "vok/encoding.h"

namespace vok {
namespace {

constexpr std::string_view kHeaderTag = "vok_crypt";
constexpr size_t kEnvelopeHeaderSize = 10;

}  // namespace

std::string formatEnc(const std::vector<std::string>& fields) {
  std::string payload(kHeaderTag);
  payload.push_back('\x01');
  for (const auto& field : fields) {
    payload += HexEncode(field);
    payload.push_back(';');
  }
  return Base64RawEncode(payload);
}

std::optional<std::vector<std::string>> parseEnc(std::string_view cipher_text) {
  auto payload = Base64RawDecode(cipher_text);
  if (!payload || payload->size() < kEnvelopeHeaderSize ||
      payload->compare(0, 9, kHeaderTag) != 0) {
    return std::nullopt;
  }
  std::vector<std::string> fields;
  // kEnvelopeHeaderSize covers the nine tag bytes plus the marker byte, and the marker is skipped
  // here.
  std::string_view rest = std::string_view(*payload).substr(kEnvelopeHeaderSize);
  while (true) {
    size_t cut = rest.find(';');
    // The text after the last ';' is decoded too, so a rest of "6162;" gives "ab" and then an
    // empty field.
    auto field = HexDecode(rest.substr(0, cut));
    if (!field) return std::nullopt;
    fields.push_back(std::move(*field));
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  return fields;
}

}  // namespace vok
