/*
 * Builds a multipart/form-data body in memory. Each added field or file becomes a part with its
 * own header lines and content. finish() joins the parts with a random boundary, which
 * contentType() then reports, so contentType() is meaningful only after finish().
 */
#include "net/multipart_form.h"

#include <openssl/rand.h>

#include <array>
#include <stdexcept>

namespace plyx::net {
namespace {

// Quoted header parameter: quotes and backslashes escaped, line breaks percent-encoded so a
// file name can never end the header early.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (c == '\r') {
      out += "%0D";
    } else if (c == '\n') {
      out += "%0A";
    } else {
      out.push_back(c);
    }
  }
  return out + "\"";
}

std::string randomBoundary() {
  std::array<unsigned char, 30> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    throw std::runtime_error("no random bytes for a multipart boundary");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string boundary;
  for (unsigned char b : bytes) {
    // Each byte gives two hex digits, so the boundary is 60 characters; a byte 0x3F gives "3f".
    boundary.push_back(kHex[b >> 4]);
    boundary.push_back(kHex[b & 0x0F]);
  }
  return boundary;
}

}  // namespace

void MultipartForm::addFile(const std::string& fieldName, const std::string& fileName,
                            const std::string& contentType, std::string bytes) {
  parts_.push_back({"Content-Disposition: form-data; name=" + quoted(fieldName) + "; filename=" +
                        quoted(fileName) + "\r\nContent-Type: " + contentType + "\r\n",
                    std::move(bytes)});
}

void MultipartForm::addField(const std::string& name, std::string value) {
  parts_.push_back(
      {"Content-Disposition: form-data; name=" + quoted(name) + "\r\n", std::move(value)});
}

std::string MultipartForm::finish() {
  const auto occursInPart = [this](const std::string& boundary) {
    for (const auto& part : parts_) {
      if (part.content.find(boundary) != std::string::npos) return true;
    }
    return false;
  };
  // A boundary found inside any content would end that part early, so new ones are drawn until
  // none occurs.
  do {
    boundary_ = randomBoundary();
  } while (occursInPart(boundary_));
  std::string body;
  for (const auto& part : parts_) {
    // Each part is a delimiter line, its headers, a blank line, the content, then CRLF before the
    // next delimiter.
    body += "--" + boundary_ + "\r\n" + part.headers + "\r\n" + part.content + "\r\n";
  }
  // The closing delimiter ends with "--" to mark the end of the body.
  return body + "--" + boundary_ + "--\r\n";
}

std::string MultipartForm::contentType() const {
  return "multipart/form-data; boundary=" + boundary_;
}

}  // namespace plyx::net
