/*
 * Holds the XML key store in memory and persists it. The document has the shape
 * keystore/domain[@name]/key[@type]/value[@id,@createTime,@active], with the key as the value's
 * text. Load or LoadOrCreate fills the in-memory document, Apply and ReplaceValue change only
 * memory, and WriteFile saves it atomically. A shared mutex guards the document: lookups take it
 * shared, while Load and the editors take it exclusively.
 */
#include "vok/key_store.h"

#include <mutex>
#include <pugixml.hpp>
#include <sstream>

#include "vok/crypto.h"
#include "vok/encoding.h"
#include "vok/error.h"
#include "vok/file_util.h"

namespace vok {
namespace fs = std::filesystem;

struct KeyStore::Document {
  pugi::xml_document xml;
};

namespace {

// Names and ids enter the selections as XPath variables, so no value can change the query.
constexpr const char* kDomainQuery = "/keystore/domain[@name=$name]";
constexpr const char* kActiveQuery =
    "/keystore/domain[@name=$name]/key[@type=$type]/value[@active='true']";
constexpr const char* kByIdQuery = "//value[@id=$id]";
constexpr const char* kAllKeysQuery = "//key";

// The type is passed as decimal text and compared as a string, so a stored type of "07" does not
// match 7.
pugi::xpath_variable_set Vars(const std::string& name, int type) {
  pugi::xpath_variable_set vars;
  vars.set("name", name.c_str());
  vars.set("type", std::to_string(type).c_str());
  return vars;
}

pugi::xml_node SelectFirst(const pugi::xml_node& from, const char* query,
                           pugi::xpath_variable_set* vars) {
  // Compiles the query with the given variables and returns the first matching node, or a null
  // node when nothing matches.
  pugi::xpath_query compiled(query, vars);
  return compiled.evaluate_node_set(from).first().node();
}

// Concatenates text and CDATA children up to the first child of another kind, which is the same
// run SetValueText replaces.
std::string ValueText(const pugi::xml_node& value) {
  std::string text;
  for (auto child = value.first_child();
       child && (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata);
       child = child.next_sibling()) {
    text += child.value();
  }
  return text;
}

// Elements or comments after the text are kept. The new text goes first, so ValueText reads it
// back unchanged.
void SetValueText(pugi::xml_node value, const std::string& text) {
  while (value.first_child() && (value.first_child().type() == pugi::node_pcdata ||
                                 value.first_child().type() == pugi::node_cdata)) {
    value.remove_child(value.first_child());
  }
  value.prepend_child(pugi::node_pcdata).set_value(text.c_str());
}

// Only these exact spellings are accepted, so "yes" or " true" give nullopt.
std::optional<bool> ParseFlag(std::string_view text) {
  for (auto t : {"1", "t", "T", "TRUE", "true", "True"}) {
    if (text == t) return true;
  }
  for (auto f : {"0", "f", "F", "FALSE", "false", "False"}) {
    if (text == f) return false;
  }
  return std::nullopt;
}

std::optional<workKey> ReadValue(const pugi::xml_node& value, std::string domain,
                                 std::string_view type_text) {
  // A missing attribute reads as "", which ParseDecimal and ParseFlag reject, so the whole value
  // counts as unreadable.
  auto type = ParseDecimal(type_text);
  auto created = ParseDecimal(value.attribute("createTime").value());
  auto active = ParseFlag(value.attribute("active").value());
  if (!type || !created || !active) return std::nullopt;
  return workKey{value.attribute("id").value(),
                 std::move(domain),
                 static_cast<int>(*type),
                 *created,
                 *active,
                 ValueText(value)};
}

std::string SerializeDocument(const pugi::xml_document& xml) {
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  // The declaration is written by hand above, so pugixml's own is suppressed. Indentation is two
  // spaces.
  xml.save(out, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
  return out.str();
}

}  // namespace

std::string EmptyKeyStoreText() {
  pugi::xml_document xml;
  xml.append_child("keystore");
  return SerializeDocument(xml);
}

KeyStore::KeyStore(fs::path keystoreFile)
    : keystoreFile_(std::move(keystoreFile)), document_(std::make_unique<Document>()) {}

KeyStore::~KeyStore() = default;

void KeyStore::Load() {
  std::string text = ReadWholeFile(keystoreFile_, kMaxKeyStoreBytes);
  // The file is parsed into a fresh document outside the lock. On any failure the current document
  // stays in place, and readers are not blocked while parsing runs.
  auto fresh = std::make_unique<Document>();
  // Forced UTF-8: a declared character set is taken as a label only, nothing is converted.
  auto result =
      fresh->xml.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!result) {
    throw Error("key store " + keystoreFile_.string() +
                " is not valid XML: " + result.description());
  }
  if (!fresh->xml.child("keystore")) {
    throw Error("key store " + keystoreFile_.string() + " has no keystore element");
  }
  std::unique_lock lock(lock_);
  document_ = std::move(fresh);
}

void KeyStore::LoadOrCreate() {
  MakeDir(keystoreFile_.parent_path());
  // replace is false, so a store another process created first is kept and then read.
  if (!PathExists(keystoreFile_)) WriteFileAtomic(keystoreFile_, EmptyKeyStoreText(), false);
  Load();
}

std::optional<workKey> KeyStore::FindActive(const std::string& domain, int keyType) const {
  std::shared_lock lock(lock_);
  auto vars = Vars(domain, keyType);
  auto value = SelectFirst(document_->xml, kActiveQuery, &vars);
  if (!value) return std::nullopt;
  auto created = ParseDecimal(value.attribute("createTime").value());
  // An active value without a valid creation time is an error, not an absent key.
  if (!created) throw Error("active work key of domain " + domain + " has no creation time");
  return workKey{value.attribute("id").value(), domain, keyType, *created, true, ValueText(value)};
}

std::optional<workKey> KeyStore::GetKeyById(const std::string& id) const {
  if (!IsUuidForm(id)) return std::nullopt;
  std::shared_lock lock(lock_);
  pugi::xpath_variable_set vars;
  vars.set("id", id.c_str());
  auto value = SelectFirst(document_->xml, kByIdQuery, &vars);
  if (!value) return std::nullopt;
  auto key = value.parent();
  // The domain name comes from the value's grandparent and the type from its parent.
  return ReadValue(value, key.parent().attribute("name").value(), key.attribute("type").value());
}

std::optional<std::vector<workKey>> KeyStore::LoadAll() const {
  std::shared_lock lock(lock_);
  std::vector<workKey> keys;
  auto selected_keys = document_->xml.select_nodes(kAllKeysQuery);
  // sort() puts the selected keys in document order.
  selected_keys.sort();
  for (const auto& selected : selected_keys) {
    auto key = selected.node();
    std::string domain = key.parent().attribute("name").value();
    for (auto value : key.children("value")) {
      auto work = ReadValue(value, domain, key.attribute("type").value());
      // One unreadable value, or a key whose type is not a number, makes the whole result nullopt.
      // An empty store gives an empty list.
      if (!work) return std::nullopt;
      keys.push_back(std::move(*work));
    }
    if (!ParseDecimal(key.attribute("type").value())) return std::nullopt;
  }
  return keys;
}

void KeyStore::Apply(const workKey& key) {
  std::unique_lock lock(lock_);
  auto& xml = document_->xml;
  auto root = xml.child("keystore");
  if (!root) throw Error("key store has no keystore element");
  auto vars = Vars(key.domain, key.keyType);
  auto domain = SelectFirst(xml, kDomainQuery, &vars);
  if (!domain) {
    domain = root.append_child("domain");
    domain.append_attribute("name") = key.domain.c_str();
  }
  auto type = std::to_string(key.keyType);
  auto keyNode = SelectFirst(domain, "key[@type=$type]", &vars);
  if (!keyNode) {
    keyNode = domain.append_child("key");
    keyNode.append_attribute("type") = type.c_str();
  }

  // At most one active value per domain and type: the newer key wins.
  bool active = key.active;
  // Suppose the current active value has createTime 200. An incoming 100 stays inactive and the
  // old value stays active, while an incoming 300, or an equal 200, sets the old one to false.
  if (auto current = SelectFirst(xml, kActiveQuery, &vars)) {
    auto created = ParseDecimal(current.attribute("createTime").value());
    if (!created) {
      throw Error(std::string("get active create time failed, invalid number \"") +
                  current.attribute("createTime").value() + "\"");
    }
    if (key.createTime < *created) {
      active = false;
    } else {
      current.attribute("active") = "false";
    }
  }

  pugi::xpath_variable_set idVars;
  idVars.set("id", key.id.c_str());
  // The id is looked up across the whole document. An existing value keeps its place and
  // createTime, and only its active flag and text change.
  auto value = SelectFirst(xml, kByIdQuery, &idVars);
  if (!value) {
    value = keyNode.append_child("value");
    value.append_attribute("id") = key.id.c_str();
    value.append_attribute("createTime") = std::to_string(key.createTime).c_str();
    value.append_attribute("active");
  }
  if (!value.attribute("active")) value.append_attribute("active");
  value.attribute("active") = active ? "true" : "false";
  SetValueText(value, key.value);
}

void KeyStore::ReplaceValue(const std::string& id, const std::string& value) {
  std::unique_lock lock(lock_);
  pugi::xpath_variable_set vars;
  vars.set("id", id.c_str());
  auto node = SelectFirst(document_->xml, kByIdQuery, &vars);
  if (!node) throw Error("can not find key id(" + id + ")");
  SetValueText(node, value);
}

std::string KeyStore::Serialize() const {
  std::shared_lock lock(lock_);
  return SerializeDocument(document_->xml);
}

void KeyStore::WriteFile() const {
  // Serialize takes the shared lock, so the text written is one consistent snapshot. The file
  // write happens after the lock is released.
  WriteFileAtomic(keystoreFile_, Serialize());
}

}  // namespace vok
