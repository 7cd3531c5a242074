// A key store is always rewritten whole, so one whose work keys do not all read back must
// never be rewritten: set-up names it instead, as it names damaged components.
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
      {"creation time", [](const std::string& s) { return Replaced(s, "createTime=\"", "createTime=\"x"); },
       "(a work key has unreadable attributes)"},
      {"domain and key",
       [](const std::string& s) {
         return Replaced(Replaced(s, ValueOf(s), Undecryptable(ValueOf(s))), "DEFAULT_DOMAIN",
                         "DEFAULT_DOMAIM");
       },
       ": invalid encrypt text)"},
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

// Only a store about to get a new key is decrypted at set-up; otherwise the damage shows when
// the key is used, and nothing is written either.
TEST(WholeStoreTest, AWorkKeyThatDoesNotDecryptIsNeverWrittenOver) {
  TempHome t;
  t.Open()->Encrypt("pw");
  Spit(t.storeFile(), Replaced(Slurp(t.storeFile()), ValueOf(Slurp(t.storeFile())),
                               Undecryptable(ValueOf(Slurp(t.storeFile())))));
  const auto before = Snapshot(t.work());
  auto vok = t.Open();
  EXPECT_THROW(vok->Encrypt("other"), Error);
  EXPECT_EQ(Snapshot(t.work()), before);
}

}  // namespace
}  // namespace vok::testing
