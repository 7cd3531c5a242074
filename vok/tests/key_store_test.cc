// Key store selections, the one-active-key rule and attribute reading.
#include "vok/key_store.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace vok::testing {
namespace {

// Exercises KeyStore directly on hand-written XML. The tests cover which key stays active when a
// second key is applied, the exact layout of a written store, how the lookups read the active
// attribute, literal matching of names that contain quotes, and the error raised when an active
// key's createTime is not a number. Each test writes a file through Loaded, which replaces the
// store object, and then calls Apply, WriteFile, Serialize or the lookups on it.
constexpr char kId1[] = "11111111-1111-4111-8111-111111111111";
constexpr char kId2[] = "22222222-2222-4222-8222-222222222222";

// Wraps value lines in a single domain "d" with key type 0, in the same layout that Serialize
// writes.
std::string Store(const std::string& values) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<keystore>\n  <domain name=\"d\">\n"
         "    <key type=\"0\">\n" +
         values + "    </key>\n  </domain>\n</keystore>\n";
}

// Builds one value line with the id, createTime, active attribute and text exactly as given, so
// tests can plant unreadable attributes.
std::string Value(const std::string& id, long long created, const std::string& active,
                  const std::string& text) {
  return "      <value id=\"" + id + "\" createTime=\"" + std::to_string(created) + "\" active=\"" +
         active + "\">" + text + "</value>\n";
}

class KeyStoreTest : public ::testing::Test {
 protected:
  // Replaces store_, so a reference returned by an earlier call dangles after the next one.
  KeyStore& Loaded(const std::string& content) {
    Spit(path_, content);
    store_ = std::make_unique<KeyStore>(path_);
    store_->Load();
    return *store_;
  }
  std::unique_ptr<KeyStore> store_;
  TempHome t_;
  // path_ is initialized from t_, so t_ must stay declared before it.
  fs::path path_ = t_.home() / "keystore.xml";
};

TEST_F(KeyStoreTest, SaveKeepsTheNewerKeyActive) {
  struct Case {
    std::string name;
    long long created;
    std::string expected;
  };
  const Case cases[] = {
      {"newer key takes over", 200,
       Store(Value(kId1, 100, "false", "A") + Value(kId2, 200, "true", "B"))},
      {"older key saved inactive", 50,
       Store(Value(kId1, 100, "true", "A") + Value(kId2, 50, "false", "B"))},
  };
  for (const auto& c : cases) {
    KeyStore& store = Loaded(Store(Value(kId1, 100, "true", "A")));
    // Apply takes, in order: id, domain, key type, create time, active flag and value. A create
    // time of 200, newer than 100, takes over; the older key's flag is switched to false. A create
    // time of 50 is stored inactive even though it asks to be active.
    store.Apply({kId2, "d", 0, c.created, true, "B"});
    store.WriteFile();
    EXPECT_EQ(Slurp(path_), c.expected) << c.name;
  }
}

TEST_F(KeyStoreTest, NewDomainIsAppendedInFileLayout) {
  KeyStore& store = Loaded(EmptyKeyStoreText());
  // An empty store gains the domain and key elements around the value.
  store.Apply({kId1, "d", 0, 100, true, "A"});
  EXPECT_EQ(store.Serialize(), Store(Value(kId1, 100, "true", "A")));
  store.Apply({kId1, "d", 0, 100, true, "A2"});  // same id: value replaced in place
  EXPECT_EQ(store.Serialize(), Store(Value(kId1, 100, "true", "A2")));
}

TEST_F(KeyStoreTest, ActiveAttributeReading) {
  struct Case {
    std::string active;
    bool by_id_active;
    bool found_for_encryption;
    bool load_all_ok;
  };
  // "T" counts as active for GetKeyById, but FindActive finds the key only with "true". "0" reads
  // as inactive. "yes" makes both GetKeyById and LoadAll fail.
  const Case cases[] = {
      {"true", true, true, true},
      {"T", true, false, true},
      {"0", false, false, true},
      {"yes", false, false, false},
  };
  for (const auto& c : cases) {
    KeyStore& store = Loaded(Store(Value(kId1, 100, c.active, "A")));
    auto byId = store.GetKeyById(kId1);
    EXPECT_EQ(byId.has_value(), c.load_all_ok) << c.active;
    if (byId) {
      EXPECT_EQ(byId->active, c.by_id_active) << c.active;
      EXPECT_EQ(byId->domain, "d");
      EXPECT_EQ(byId->value, "A");
    }
    EXPECT_EQ(store.FindActive("d", 0).has_value(), c.found_for_encryption) << c.active;
    EXPECT_EQ(store.LoadAll().has_value(), c.load_all_ok) << c.active;
  }
}

TEST_F(KeyStoreTest, QuotesInNamesCannotChangeSelections) {
  KeyStore& store = Loaded(Store(Value(kId1, 100, "true", "A")));
  // Quotes are matched as literal text, so these selectors find nothing.
  EXPECT_FALSE(store.FindActive("x' or '1'='1", 0));
  EXPECT_FALSE(store.GetKeyById("x' or @id!='"));
  // A domain name containing an apostrophe can be stored and found again.
  store.Apply({kId2, "it's", 0, 1, true, "B"});
  EXPECT_EQ(store.FindActive("it's", 0)->id, kId2);
}

TEST_F(KeyStoreTest, UnreadableActiveCreateTimeFailsSave) {
  KeyStore& store = Loaded(Store("      <value id=\"" + std::string(kId1) +
                                 "\" createTime=\"soon\" active=\"true\">A</value>\n"));
  try {
    // Apply reads the createTime of the current active key to compare it with the new one. "soon"
    // is not a number, so Apply throws.
    store.Apply({kId2, "d", 0, 1, true, "B"});
    ADD_FAILURE();
  } catch (const Error& e) {
    // rfind(prefix, 0) == 0 checks that the message starts with the prefix.
    EXPECT_EQ(std::string(e.what()).rfind("get active create time failed, ", 0), 0u);
  }
}

}  // namespace
}  // namespace vok::testing
