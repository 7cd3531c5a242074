#pragma once

#include <atomic>
#include <exception>
#include <ostream>
#include <source_location>
#include <sstream>
#include <string>
#include <system_error>
#include <type_traits>

namespace plyx::log {

/// Starts the application log: `logPath` is made absolute, its folder created owner-only when
/// missing, and the logging library set to text lines at level INFO into that file for the
/// component "plyx-cli". Until it succeeds every log call is dropped. Throws on failure
/// (std::system_error when the path cannot be made absolute or the file not opened,
/// util::FatalError when the folder cannot be created); start-up must then stop, since the
/// program never runs without its log.
void init(const std::string& logPath);

/// Drops the logger so that calls are ignored again until the next Init. For tests.
void resetForTesting();

namespace detail {

enum class Level { kInfo, kError };

extern std::atomic<bool> active;

inline bool isActive() {
  return active.load(std::memory_order_acquire);
}

std::string describeException(const std::exception_ptr& error);

/// The default text form of a log value: what() for exceptions, the message for error codes,
/// "<nil>" for an absent error or null pointer, true/false for flags, operator<< otherwise.
template <class T>
void appendValue(std::ostream& out, const T& value) {
  if constexpr (std::is_base_of_v<std::exception, T>) {
    out << value.what();
  } else if constexpr (std::is_same_v<T, std::error_code>) {
    out << (value ? value.message() : "<nil>");
  } else if constexpr (std::is_same_v<T, std::exception_ptr>) {
    out << describeException(value);
  } else if constexpr (std::is_null_pointer_v<T>) {
    out << "<nil>";
  } else if constexpr (std::is_same_v<T, bool>) {
    out << (value ? "true" : "false");
  } else if constexpr (std::is_pointer_v<T>) {
    if (value == nullptr) {
      out << "<nil>";
    } else {
      out << value;
    }
  } else {
    out << value;
  }
}

/// Hands "[<file base name>:<line>] <text>" to the logger, naming `where` as the call site.
void write(Level level, const std::source_location& where, const std::string& text);

template <class... T>
void emit(Level level, const std::source_location& where, const T&... values) {
  if (!isActive()) return;  // before Init: no formatting work at all
  std::ostringstream text;
  ((appendValue(text, values), text << ' '), ...);
  write(level, where, text.str());
}

}  // namespace detail

// Info and Error log their values, each followed by one blank, at level INFO or ERROR, naming
// the caller's file and line. They are overloaded by the number of values rather than being
// variadic templates, because a default std::source_location argument must come last; at most
// eight values per call.

using Where = std::source_location;

inline void info(Where w = Where::current()) {
  detail::emit(detail::Level::kInfo, w);
}
template <class A>
void info(const A& a, Where w = Where::current()) {
  detail::emit(detail::Level::kInfo, w, a);
}
template <class A, class B>
void info(const A& a, const B& b, Where w = Where::current()) {
  detail::emit(detail::Level::kInfo, w, a, b);
}
template <class A, class B, class C>
void info(const A& a, const B& b, const C& c, Where w = Where::current()) {
  detail::emit(detail::Level::kInfo, w, a, b, c);
}
template <class A, class B, class C, class D>
void info(const A& a, const B& b, const C& c, const D& d, Where w = Where::current()) {
  detail::emit(detail::Level::kInfo, w, a, b, c, d);
}
template <class A, class B, class C, class D, class E>
void info(const A& a, const B& b, const C& c, const D& d, const E& e, Where w = Where::current()) {
  detail::emit(detail::Level::kInfo, w, a, b, c, d, e);
}
template <class A, class B, class C, class D, class E, class F>
void info(const A& a, const B& b, const C& c, const D& d, const E& e, const F& f,
          Where w = Where::current()) {
  detail::emit(detail::Level::kInfo, w, a, b, c, d, e, f);
}
template <class A, class B, class C, class D, class E, class F, class G>
void info(const A& a, const B& b, const C& c, const D& d, const E& e, const F& f, const G& g,
          Where w = Where::current()) {
  detail::emit(detail::Level::kInfo, w, a, b, c, d, e, f, g);
}
template <class A, class B, class C, class D, class E, class F, class G, class H>
void info(const A& a, const B& b, const C& c, const D& d, const E& e, const F& f, const G& g,
          const H& h, Where w = Where::current()) {
  detail::emit(detail::Level::kInfo, w, a, b, c, d, e, f, g, h);
}

inline void error(Where w = Where::current()) {
  detail::emit(detail::Level::kError, w);
}
template <class A>
void error(const A& a, Where w = Where::current()) {
  detail::emit(detail::Level::kError, w, a);
}
template <class A, class B>
void error(const A& a, const B& b, Where w = Where::current()) {
  detail::emit(detail::Level::kError, w, a, b);
}
template <class A, class B, class C>
void error(const A& a, const B& b, const C& c, Where w = Where::current()) {
  detail::emit(detail::Level::kError, w, a, b, c);
}
template <class A, class B, class C, class D>
void error(const A& a, const B& b, const C& c, const D& d, Where w = Where::current()) {
  detail::emit(detail::Level::kError, w, a, b, c, d);
}
template <class A, class B, class C, class D, class E>
void error(const A& a, const B& b, const C& c, const D& d, const E& e, Where w = Where::current()) {
  detail::emit(detail::Level::kError, w, a, b, c, d, e);
}
template <class A, class B, class C, class D, class E, class F>
void error(const A& a, const B& b, const C& c, const D& d, const E& e, const F& f,
           Where w = Where::current()) {
  detail::emit(detail::Level::kError, w, a, b, c, d, e, f);
}
template <class A, class B, class C, class D, class E, class F, class G>
void error(const A& a, const B& b, const C& c, const D& d, const E& e, const F& f, const G& g,
           Where w = Where::current()) {
  detail::emit(detail::Level::kError, w, a, b, c, d, e, f, g);
}
template <class A, class B, class C, class D, class E, class F, class G, class H>
void error(const A& a, const B& b, const C& c, const D& d, const E& e, const F& f, const G& g,
           const H& h, Where w = Where::current()) {
  detail::emit(detail::Level::kError, w, a, b, c, d, e, f, g, h);
}

}  // namespace plyx::log
