#pragma once

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

namespace plyx::net {

class HttpClient;

/// What the identity service needs to issue a token, secrets already decrypted.
struct IamCredentials {
  std::string addr;  ///< token URL
  std::string ak;
  std::string sk;
  std::string projectName;  ///< the region: the scope of the token
  std::string projectId;
  std::string name;
  std::string password;
  std::string domainName;
};

/// A token and, when the identity service said so, the moment it stops being valid.
struct IssuedToken {
  std::string token;
  std::optional<std::chrono::system_clock::time_point> expiresAt;
};

/// A token request that did not give a token; the message is the user's.
class IamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The token URL for an identity host ("host" or "host:port").
std::string tokenUrl(const std::string& identityHost);

/// Exchanges credentials for tokens at the identity service.
class Iam {
 public:
  Iam(HttpClient& client, IamCredentials credentials)
      : client_(client), credentials_(std::move(credentials)) {}

  /// With the access key pair, by a signed request. Throws IamError.
  IssuedToken GetToken() const;
  /// With user name, password and domain. Throws IamError.
  IssuedToken GetTokenByUserNameAndPassword() const;

  /// The exact request bodies; the signature covers these bytes.
  std::string tokenBody() const;
  std::string passwordTokenBody() const;

 private:
  IssuedToken exchange(const std::string& body, bool signBody, const char* successLog) const;

  HttpClient& client_;
  IamCredentials credentials_;
};

}  // namespace plyx::net
