// A key store is always rewritten whole, so one whose work keys do not all read back must
// never be rewritten: set-up names one it cannot read, as it names damaged components, and the
// first new key names one whose keys do not decrypt.
#include <gtest/gtest.h>

#include <functional>

#include "test_support.h"
#include "vok/envelope.h"

namespace vok::testing {
namespace {

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  return text.replace(text.find(from), from.size(), to);
}

std::string ValueOf(const std::string& store) {
  const auto start = store.find("active=\"true\">") + 14;
  return store.substr(start, store.find("</value>") - start);
}

// Still an envelope of the root key, but the padding of its last block no longer holds.
std::string Undecryptable(const std::string& value) {
  auto fields = *parseEnc(value);
  fields.pop_back();
  char& digit = fields[1][fields[1].size() - 32 - 2];
  digit = digit == '0' ? '8' : '0';
  return formatEnc(fields);
}

TEST(WholeStoreTest, ADamagedStoreFailsSetUpByNameAndIsLeftAsItIs) {
  struct Case {
    const char* name;
    std::function<std::string(const std::string&)> damage;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"no Base64",
       [](const std::string& s) {
         return Replaced(s, ValueOf(s), std::string(ValueOf(s)).replace(20, 1, "!"));
       },
       ": invalid encrypt text)"},
      {"creation time",
       [](const std::string& s) { return Replaced(s, "createTime=\"", "createTime=\"x"); },
       "(a work key has unreadable attributes)"},
  };
  for (const Case& c : cases) {
    TempHome t;
    const std::string secret = t.Open()->Encrypt("pw");
    Spit(t.storeFile(), c.damage(Slurp(t.storeFile())));
    const auto before = Snapshot(t.work());
    try {
      t.Open();
      ADD_FAILURE() << c.name;
    } catch (const Error& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("key store " + t.storeFile().string() + " is damaged ("),
                std::string::npos)
          << c.name << ": " << message;
      EXPECT_NE(message.find(c.reason), std::string::npos) << c.name << ": " << message;
    }
    EXPECT_EQ(Snapshot(t.work()), before) << c.name;
  }
}

// Set-up never derives a root key, so a work key that does not decrypt shows when a key is
// used, or when a new key would rewrite the store beside it (another domain's key, below);
// nothing is written either way.
TEST(WholeStoreTest, AWorkKeyThatDoesNotDecryptIsNeverWrittenOver) {
  struct Case {
    const char* name;
    const char* domain;
  };
  for (const Case& c : {Case{"key of the domain", "DEFAULT_DOMAIN"},
                        Case{"key of another domain", "DEFAULT_DOMAIM"}}) {
    TempHome t;
    t.Open()->Encrypt("pw");
    const std::string store = Slurp(t.storeFile());
    Spit(t.storeFile(), Replaced(Replaced(store, ValueOf(store), Undecryptable(ValueOf(store))),
                                 "DEFAULT_DOMAIN", c.domain));
    const auto before = Snapshot(t.work());
    auto vok = t.Open();
    try {
      vok->Encrypt("other");
      ADD_FAILURE() << c.name;
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), "encrypt fail") << c.name;
      if (std::string(c.domain) != "DEFAULT_DOMAIN") {
        EXPECT_NE(e.cause().find("key store " + t.storeFile().string() + " is damaged (work key "),
                  std::string::npos)
            << c.name << ": " << e.cause();
      }
    }
    EXPECT_EQ(Snapshot(t.work()), before) << c.name;
  }
}

}  // namespace
}  // namespace vok::testing
