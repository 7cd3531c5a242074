#pragma once

#include <string>
#include <string_view>

namespace trellog {

/// The File field of a record: the text after the last "src" in `path` and the one
/// separator that follows it, or the whole path when it holds no "src".
std::string ShortFile(std::string_view path);

/// The Method field of a record: the bare name of the function described by a compiler
/// function signature such as "void plyx::foo::Bar::run(int) const" -> "run". Return type,
/// namespaces, classes, parameters, qualifiers and template arguments are dropped; operators
/// keep their "operator" spelling; inside a lambda the enclosing function is named. An empty
/// or unparsable signature yields "???".
std::string BareMethod(std::string_view function_name);

}  // namespace trellog
