#pragma once

#include <string>
#include <vector>

namespace plyx::net {

/// A multipart/form-data body built in memory, for uploads through the request helpers,
/// which send one byte string. Parts keep the order in which they are added.
class MultipartForm {
 public:
  /// A file part: "form-data; name=...; filename=..." and its own content type.
  void addFile(const std::string& fieldName, const std::string& fileName,
               const std::string& contentType, std::string bytes);
  /// A plain form field.
  void addField(const std::string& name, std::string value);

  /// The body, with a fresh random boundary that occurs in no part. Call contentType()
  /// afterwards for the matching request content type.
  std::string finish();
  /// "multipart/form-data; boundary=<boundary of the last finish()>".
  std::string contentType() const;

 private:
  struct Part {
    std::string headers;
    std::string content;
  };
  std::vector<Part> parts_;
  std::string boundary_;
};

}  // namespace plyx::net
