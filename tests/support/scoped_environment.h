#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace plyx::test {

/// Sets or unsets environment variables for one test and restores them afterwards. A value
/// of nullopt unsets the variable.
class ScopedEnvironment {
 public:
  using Values = std::map<std::string, std::optional<std::string>>;

  explicit ScopedEnvironment(const Values& values) {
    for (const auto& [name, value] : values) {
      const char* old = std::getenv(name.c_str());
      previous_[name] = old == nullptr ? std::nullopt : std::optional<std::string>(old);
      apply(name, value);
    }
  }
  ~ScopedEnvironment() {
    for (const auto& [name, value] : previous_) apply(name, value);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  static void apply(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }

  Values previous_;
};

}  // namespace plyx::test
