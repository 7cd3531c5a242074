#include "modules/yaml_module.h"

#include <yaml-cpp/yaml.h>

#include <stdexcept>
#include <string>

namespace {

// Limits that no real definition comes near. Aliases let a small file expand without
// bound (or refer to themselves), which must end in an error, not in a crash.
constexpr int kMaxNesting = 100;
constexpr std::size_t kMaxValues = 1'000'000;
// Deeper documents are refused by reading; the walk for unknown keys need not go further.
constexpr int kMaxKeyDepth = 64;

std::string position(const YAML::Mark& mark) {
  return "line " + std::to_string(mark.line + 1) + ", column " + std::to_string(mark.column + 1);
}

void sendScalar(const PlyxYamlEvents& events, PlyxYamlScalar kind, const std::string& text) {
  events.scalar(events.state, kind, text.data(), text.size());
}

// Walks a document twice: first without events, to find every failure in the order reading
// meets it, then, when there was none, sending the events.
class Walk {
 public:
  explicit Walk(const PlyxYamlEvents* events) : events_(events) {}

  void node(const YAML::Node& node, int depth) {
    if (depth > kMaxNesting) {
      fail("the document nests deeper than " + std::to_string(kMaxNesting) + " levels at " +
           position(node.Mark()));
    }
    if (++values_ > kMaxValues) {
      fail("the document holds more than " + std::to_string(kMaxValues) + " values");
    }
    switch (node.Type()) {
      case YAML::NodeType::Scalar:
        // yaml-cpp tags plain scalars "?" and quoted or block scalars "!".
        scalar(node.Tag() == "!" || node.Tag() == "tag:yaml.org,2002:str" ? kPlyxYamlText
                                                                          : kPlyxYamlPlain,
               node.Scalar());
        return;
      case YAML::NodeType::Sequence:
        if (events_) events_->open(events_->state, 0);
        for (const auto& item : node) this->node(item, depth + 1);
        if (events_) events_->close(events_->state);
        return;
      case YAML::NodeType::Map:
        if (events_) events_->open(events_->state, 1);
        for (const auto& entry : node) {
          // The value is read before its key is looked at, so a failure in the value is
          // the one reported.
          if (!events_) {
            this->node(entry.second, depth + 1);
            key(entry.first);
          } else {
            key(entry.first);
            this->node(entry.second, depth + 1);
          }
        }
        if (events_) events_->close(events_->state);
        return;
      default:
        scalar(kPlyxYamlNull, std::string());
    }
  }

 private:
  [[noreturn]] static void fail(const std::string& message) { throw std::runtime_error(message); }

  void scalar(PlyxYamlScalar kind, const std::string& text) {
    if (events_) sendScalar(*events_, kind, text);
  }

  void key(const YAML::Node& node) {
    if (node.IsScalar()) return scalar(kPlyxYamlKey, node.Scalar());
    if (node.IsNull()) return scalar(kPlyxYamlKey, "null");
    fail("a mapping key must be a scalar at " + position(node.Mark()));
  }

  const PlyxYamlEvents* events_;
  std::size_t values_ = 0;
};

YAML::Node load(const char* yaml, std::size_t size) {
  return YAML::Load(std::string(yaml, size));
}

int read(const char* yaml, std::size_t size, PlyxYamlEvents events, PlyxText error) {
  return plyx::modules::reporting(error, [&] {
    YAML::Node document;
    try {
      document = load(yaml, size);
    } catch (const YAML::Exception& e) {
      throw std::runtime_error(e.mark.is_null() ? e.msg : position(e.mark) + ": " + e.msg);
    }
    Walk(nullptr).node(document, 0);
    Walk(&events).node(document, 0);
  });
}

std::string keyText(const YAML::Node& node) {
  return node.IsScalar() ? node.Scalar() : std::string();
}

const void* memberOf(const PlyxKeySchemaView& view, const void* schema, const std::string& key) {
  return view.member(schema, key.data(), key.size());
}

void walkKeys(const YAML::Node& node, const PlyxKeySchemaView& view, const void* schema,
              const std::string& path, int depth, PlyxText found) {
  if (!view.isRecord(schema) || depth > kMaxKeyDepth) return;
  if (node.IsSequence()) {
    for (std::size_t i = 0; i < node.size(); ++i) {
      walkKeys(node[i], view, schema, path + "[" + std::to_string(i) + "]", depth + 1, found);
    }
    return;
  }
  if (!node.IsMap()) return;
  for (const auto& entry : node) {
    const std::string key = keyText(entry.first);
    const std::string where = path.empty() ? key : path + "." + key;
    if (const void* member = memberOf(view, schema, key)) {
      walkKeys(entry.second, view, member, where, depth + 1, found);
    } else {
      const YAML::Mark mark = entry.first.Mark();
      plyx::modules::give(found, std::to_string(mark.line + 1) + ":" +
                                     std::to_string(mark.column + 1) + ": " + where);
    }
  }
}

void unknownKeys(const char* yaml, std::size_t size, PlyxKeySchemaView schema, int wrapped,
                 PlyxText found) {
  YAML::Node document;
  try {
    document = load(yaml, size);
  } catch (const YAML::Exception&) {
    return;
  }
  if (!wrapped) return walkKeys(document, schema, schema.root, "", 0, found);
  if (!document.IsMap()) return;
  for (const auto& entry : document) {
    // Other top-level keys are not read either, but they are the file's own business.
    const std::string key = keyText(entry.first);
    if (const void* content = memberOf(schema, schema.root, key)) {
      walkKeys(entry.second, schema, content, key, 1, found);
    }
  }
}

constexpr PlyxYamlFunctions kFunctions{read, unknownKeys};

}  // namespace

extern "C" __attribute__((visibility("default"))) const PlyxYamlFunctions* plyx_yaml_module(
    unsigned version) {
  return version == plyx::modules::kInterfaceVersion ? &kFunctions : nullptr;
}
