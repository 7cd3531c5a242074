#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace plyx::net {

/// A proxy to send requests through. Credentials are kept apart from the address so that the
/// address can be shown or logged without them.
struct ProxyAddress {
  /// "scheme://host[:port]", no credentials.
  std::string url;
  std::string user;
  /// Absent when the settings give a user name with an empty password part.
  std::optional<std::string> password;

  bool hasCredentials() const { return !user.empty() || password.has_value(); }
};

/// The proxy setting is malformed: the process must print text() on standard output and end
/// with status(). Thrown instead of ending the process here so that files, locks and the log
/// are released on the way to the entry. The text has the credentials masked.
class ProxyFormatError : public std::exception {
 public:
  explicit ProxyFormatError(std::string text) : text_(std::move(text)) {}
  int status() const { return 1; }
  const std::string& text() const { return text_; }
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  std::string text_;
};

/// Reads the "http-proxy" setting. Empty text: no proxy. Without "@" the text must be an
/// http or https URL. With "@" the credentials sit between the first "//" and the last "@",
/// split at their first ":", so a password may itself contain ":" and "@"; the scheme is
/// not examined in that form. Throws ProxyFormatError otherwise.
std::optional<ProxyAddress> convertProxy(std::string_view text);

/// `text` with everything that could be a credential replaced by asterisks: the part between
/// a leading "scheme://" and the last "@", or everything before the last "@" when the text
/// does not begin with a scheme.
std::string maskProxyText(std::string_view text);

/// The proxy for one request URL: the configured one (or none) for "http" and "https", and
/// nullopt with `error` "not exist Scheme" for any other scheme.
struct ProxyChoice {
  std::optional<ProxyAddress> proxy;
  std::string error;
};
ProxyChoice getHttpProxy(std::string_view scheme, const std::optional<ProxyAddress>& configured);

}  // namespace plyx::net
