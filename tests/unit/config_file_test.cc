/*
 * Tests the INI-style settings file. The tests cover reading keys, values and quoting, the
 * messages for bad lines, and writing the layout back with \r\n breaks. They also cover setting
 * keys, comments and sections, %(name)s reference expansion and its limits, loading several files
 * in order, and saving by replacing the file. Saves must leave the old file intact when the folder
 * is missing, the target is a folder, a size limit cuts the write short, or the folder is not
 * writable.
 */
#include "config/config_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <tuple>
#include <vector>

#include "support/process.h"

namespace plyx::config {
namespace {

using Entries = std::vector<std::tuple<std::string, std::string, std::string>>;

// Starts from an empty file and reads the text into it; a bad line makes Read throw ReadError,
// which readError catches.
ConfigFile parse(const std::string& content) {
  ConfigFile c;
  c.Read(content);
  return c;
}

std::string readError(const std::string& content) {
  try {
    parse(content);
  } catch (const ReadError& e) {
    return e.what();
  }
  // Returned when the text parses, so a case that should have failed shows this marker in the
  // mismatch.
  return "<no error>";
}

std::string writeFile(const std::string& folder, const std::string& name,
                      const std::string& content) {
  std::string path = folder + "/" + name;
  // Binary mode writes the bytes as given, so \n and \r\n cases reach the parser unchanged.
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

TEST(ConfigFileRead, ReadsKeysValuesAndQuoting) {
  struct Case {
    std::string content;
    Entries expected;
  };
  // Keys before any header go to DEFAULT, and both = and : separate a key from its value.
  // Backquotes and triple double quotes strip from keys and values, but one pair of double quotes
  // is kept. # and ; inside a value stay, and an unclosed "[abc" reads as a key. A repeated key
  // keeps its last value, and "-" keys are numbered #1, #2 within each section.
  const std::vector<Case> cases = {
      {"\xEF\xBB\xBF[common]\nak = abc\n", {{"common", "ak", "abc"}}},
      {"[common]\nak = abc\nsk=  `x y`  \n", {{"common", "ak", "abc"}, {"common", "sk", "x y"}}},
      {"[s]\r\na = 1\r\nb:2", {{"s", "a", "1"}, {"s", "b", "2"}}},
      {"top = 1\n[s]\nk = v\n", {{"DEFAULT", "top", "1"}, {"s", "k", "v"}}},
      {"[ spaced ]\nk = v\n", {{"spaced", "k", "v"}}},
      {"k = \"abc\"", {{"DEFAULT", "k", "\"abc\""}}},
      {"k = a # b ; c", {{"DEFAULT", "k", "a # b ; c"}}},
      {"k = ``", {{"DEFAULT", "k", ""}}},
      {"k = `a`b`", {{"DEFAULT", "k", "a`b"}}},
      {"k = \"\"\"a\"b`c\"\"\"", {{"DEFAULT", "k", "a\"b`c"}}},
      {"k = \"\"\"\"", {{"DEFAULT", "k", "\"\"\"\""}}},
      {"`a:b` = v", {{"DEFAULT", "a:b", "v"}}},
      {"\"a=b\" : v", {{"DEFAULT", "a=b", "v"}}},
      {"\"\"\"a`\"b\"\"\" = v", {{"DEFAULT", "a`\"b", "v"}}},
      {"[abc = 1", {{"DEFAULT", "[abc", "1"}}},
      {"k = 1\nk = 2", {{"DEFAULT", "k", "2"}}},
      {"[s]\n- = a\n- = b\n[t]\n- = c", {{"s", "#1", "a"}, {"s", "#2", "b"}, {"t", "#1", "c"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    ConfigFile file = parse(c.content);
    for (const auto& [section, key, value] : c.expected) {
      EXPECT_EQ(file.GetValue(section, key), value) << section << "/" << key;
    }
  }
}

TEST(ConfigFileRead, ReportsBadLines) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"=abc", "could not parse line: =abc"},
      {"  key without separator  ", "could not parse line: key without separator"},
      {"[ ]\nk = v", "empty section name not allowed"},
      {"[s]\n[]\nk = v", "empty section name not allowed"},
      {"`abc = v", "could not parse line: `abc = v"},
      {"\"abc\" v", "could not parse line: \"abc\" v"},
      // A malformed value may be a secret: it is left out of the message.
      {"sk = `secret", "could not parse line: sk = ***"},
      {"sk = \"\"\"secret\"\"", "could not parse line: sk = ***"},
  };
  // The message drops the whitespace around the line, as the "  key without separator  " case
  // shows, and puts *** in place of a malformed quoted value.
  for (const auto& [content, message] : cases) {
    EXPECT_EQ(readError(content), message) << content;
  }
  // These blocks check the error code that goes with each kind of message.
  try {
    parse("=x");
  } catch (const ReadError& e) {
    EXPECT_EQ(e.code(), ParseError::kCouldNotParseLine);
  }
  try {
    parse("[ ]\nk=v");
  } catch (const ReadError& e) {
    EXPECT_EQ(e.code(), ParseError::kBlankSectionName);
  }
}

TEST(ConfigFileWrite, WritesLayoutBack) {
  // Images use \r\n breaks, " = " between key and value, and a blank line after each section.
  // Quotes are dropped from values. Comments above a key or section are kept, while a comment
  // after the last key is lost.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"[common]\nak = abc\nsk=  `x y`  \n", "[common]\r\nak = abc\r\nsk = x y\r\n\r\n"},
      {"# top\n; second\n[common]\n# about ak\nak = abc\n# lost at the end\n",
       "# top\r\n; second\r\n[common]\r\n# about ak\r\nak = abc\r\n\r\n"},
      {"[s]\n- = a\n- = a\n", "[s]\r\n- = a\r\n- = a\r\n\r\n"},
      {"[empty]\n[full]\nk=v\n", "[empty]\r\n\r\n[full]\r\nk = v\r\n\r\n"},
      {"top = 1\n[s]\nk = v\n", "top = 1\r\n\r\n[s]\r\nk = v\r\n\r\n"},
      // Default keys after another section keep their header, or they would move into it.
      {"[s]\nk = v\n[DEFAULT]\nd = 1\n", "[s]\r\nk = v\r\n\r\n[DEFAULT]\r\nd = 1\r\n\r\n"},
  };
  for (const auto& [content, image] : cases) {
    EXPECT_EQ(parse(content).Image(), image) << content;
  }
  // Built with (true, false), the file writes "k=v" with no blanks around the separator.
  ConfigFile compact(true, false);
  compact.Read("[s]\nk = v\n");
  EXPECT_EQ(compact.Image(), "[s]\r\nk=v\r\n\r\n");
}

TEST(ConfigFileWrite, QuotedKeysAndValuesReadBackUnchanged) {
  const std::vector<std::string> values = {
      "plain", "a`b",           "`starts", "ends`", "a\"b`c", "\"quoted\"", "\"\"\"triple",
      "a\"",   "\"\"\"x\"\"\"", "`",       "",      "a = b",  "#;x",        "x``y\"\"\"z",
  };
  const std::vector<std::string> keys = {"k", "a:b", "a=b", "a`:b", "a`\"=b"};
  // Each key and value pair is written and read back, so whatever quoting Image() picks must parse
  // to the same text; a key holding ':' is written in backquotes, as checked after the loop.
  for (const std::string& key : keys) {
    for (const std::string& value : values) {
      SCOPED_TRACE(key + " => " + value);
      ConfigFile written;
      written.SetValue("s", key, value);
      ConfigFile reread = parse(written.Image());
      EXPECT_EQ(reread.GetValue("s", key), value);
      EXPECT_EQ(reread.KeyList("s"), (std::vector<std::string>{" ", key}));
    }
  }
  ConfigFile c;
  c.SetValue("s", "a:b", "v");
  EXPECT_EQ(c.Image(), "[s]\r\n`a:b` = v\r\n\r\n");
}

TEST(ConfigFileWrite, RefusesLineBreaksWithoutShowingTheValue) {
  // Written as is, the first value would add a second line setting sk. Image() must throw
  // invalid_argument instead, with a message that leaves the value out.
  for (const char* value : {"secret\nsk = injected", "secret\r"}) {
    ConfigFile c;
    c.SetValue("common", "sk", value);
    try {
      c.Image();
      ADD_FAILURE() << "no error for a line break";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos) << e.what();
    }
  }
}

// SetValue returns true only when the key is new. An empty key is refused and leaves the key list
// unchanged, and an empty section name means DEFAULT.
TEST(ConfigFileSet, ReportsNewKeysAndComments) {
  ConfigFile c;
  EXPECT_TRUE(c.SetValue("s", "k", "1"));
  EXPECT_FALSE(c.SetValue("s", "k", "2"));
  EXPECT_EQ(c.GetValue("s", "k"), "2");
  EXPECT_FALSE(c.SetValue("s", "", "x"));
  EXPECT_EQ(c.KeyList("s"), std::vector<std::string>{"k"});
  EXPECT_TRUE(c.SetValue("", "d", "3"));
  EXPECT_EQ(c.GetValue("DEFAULT", "d"), "3");

  // Text starting with # is written as is, text without a comment sign is written after "; ", and
  // an empty text removes the comment.
  EXPECT_TRUE(c.SetKeyComments("s", "k", "first"));
  EXPECT_FALSE(c.SetKeyComments("s", "k", "# second"));
  // DEFAULT was created after s, so it is written after it, header included.
  EXPECT_EQ(c.Image(), "[s]\r\n# second\r\nk = 2\r\n\r\n[DEFAULT]\r\nd = 3\r\n\r\n");
  c.SetKeyComments("s", "k", "plain");
  EXPECT_NE(c.Image().find("; plain\r\nk = 2"), std::string::npos);
  EXPECT_TRUE(c.SetKeyComments("s", "k", ""));
  EXPECT_EQ(c.Image().find("plain"), std::string::npos);
}

TEST(ConfigFileSet, RemovesOneSectionWithItsCommentsAndNothingElse) {
  ConfigFile c = parse(
      "# about common\n[common]\nak = 1\n# about work\n[work]\n# about its key\nak = 2\n"
      "[other]\nk = v\n");
  // Removing again returns false. The comments above [work] and above its key go with it, while
  // those of common stay.
  EXPECT_TRUE(c.RemoveSection("work"));
  EXPECT_FALSE(c.RemoveSection("work"));
  EXPECT_EQ(c.Image(), "# about common\r\n[common]\r\nak = 1\r\n\r\n[other]\r\nk = v\r\n\r\n");
  EXPECT_EQ(c.SectionList(), (std::vector<std::string>{"common", "other"}));
  // Made again, the section starts empty: none of the old keys or comments come back.
  c.SetValue("work", "sk", "3");
  EXPECT_EQ(c.KeyList("work"), std::vector<std::string>{"sk"});
  const std::string image = c.Image();
  EXPECT_EQ(image.find("about work"), std::string::npos);
  EXPECT_EQ(image.find("about its key"), std::string::npos);
  EXPECT_NE(image.find("[work]\r\nsk = 3\r\n"), std::string::npos);
}

TEST(ConfigFileGet, ExpandsReferencesAndFallsBackThroughDottedSections) {
  ConfigFile c = parse(
      "[DEFAULT]\n"
      "dir = /tmp\n"
      "nested = %(dir)s/n\n"
      "self = <%(self)s>\n"
      "loopa = a%(loopb)s\n"
      "loopb = b%(loopa)s\n"
      "[s]\n"
      "p = %(dir)s/x\n"
      "twice = %(dir)s:%(dir)s\n"
      "q = %(nested)s/q\n"
      "own = %(local)s!\n"
      "local = L\n"
      "missing = [%(nothing)s]\n"
      "unclosed = %(dir\n"
      "stuck = %(stuck)s\n"
      "[a]\n"
      "k = ka\n"
      "[a.b]\n"
      "other = 1\n"
      "[a.b.c]\n"
      "[x.y]\n");
  struct Case {
    std::string section, key, expected;
  };
  // Traces: "q" expands nested to "%(dir)s/n" and then dir, giving /tmp/n/q; "own" finds local in
  // its own section; a missing reference becomes empty. "a.b.c" has no k, so the lookup falls back
  // through a.b to a. "x.y" reports its missing first part "x".
  const std::vector<Case> cases = {
      {"s", "p", "/tmp/x"},
      {"s", "twice", "/tmp:/tmp"},
      {"s", "q", "/tmp/n/q"},
      {"s", "own", "L!"},
      {"s", "missing", "[]"},
      {"s", "unclosed", "%(dir"},
      // The raw value brings the same reference back every round: the round limit ends it.
      {"s", "stuck", "%(stuck)s"},
      {"", "dir", "/tmp"},
      {"a.b", "k", "ka"},
      {"a.b.c", "k", "ka"},
      // Reference cycles end with an empty replacement instead of endless recursion.
      {"DEFAULT", "self", "<>"},
      {"DEFAULT", "loopa", "ab"},
      {"nope", "k", "section 'nope' not found"},
      {"x.y", "k", "section 'x' not found"},
      {"a.b", "none", "key 'none' not found"},
  };
  // A failed lookup's message stands in as the result, so errors and values share one table.
  for (const Case& t : cases) {
    std::string got;
    try {
      got = c.GetValue(t.section, t.key);
    } catch (const GetError& e) {
      got = e.what();
    }
    EXPECT_EQ(got, t.expected) << t.section << "/" << t.key;
  }
  // A missing key carries the kKeyNotFound code.
  try {
    c.GetValue("a", "none");
  } catch (const GetError& e) {
    EXPECT_EQ(e.code(), ParseError::kKeyNotFound);
  }
}

TEST(ConfigFileLoad, LaterFilesReplaceEarlierValues) {
  test::TempDir dir;
  std::string first = writeFile(dir.path(), "a.ini", "[s]\nk = 1\nonly = a\n");
  std::string second = writeFile(dir.path(), "b.ini", "[s]\nk = 2\n");
  // Files apply in order, so b.ini's k = 2 replaces a.ini's, while keys found only in a.ini
  // survive; FileNames lists both in load order.
  ConfigFile c = loadConfigFile(first, {second});
  EXPECT_EQ(c.GetValue("s", "k"), "2");
  EXPECT_EQ(c.GetValue("s", "only"), "a");
  EXPECT_EQ(c.FileNames(), (std::vector<std::string>{first, second}));

  std::string bad = writeFile(dir.path(), "bad.ini", "nonsense\n");
  // One bad later file fails the whole load, and a missing file throws system_error carrying
  // ENOENT.
  EXPECT_THROW(loadConfigFile(first, {bad}), ReadError);
  try {
    loadConfigFile(dir.path() + "/missing.ini");
    ADD_FAILURE() << "missing file loaded";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code().value(), ENOENT);
  }
}

TEST(ConfigFileSave, ReplacesTheFileWithOwnerOnlyAccess) {
  test::TempDir dir;
  std::string path = writeFile(dir.path(), "config.ini", "# keep me\n[common]\nak = old\n");
  // The mode is widened first, so the check below shows that the save sets 0600 instead of keeping
  // the old mode.
  chmod(path.c_str(), 0644);
  ConfigFile c = loadConfigFile(path);
  c.SetValue("common", "ak", "new");
  saveConfigFile(c, path);
  // The comment above the section survives, and the file is rewritten with \r\n breaks.
  EXPECT_EQ(test::readFileText(path), "# keep me\r\n[common]\r\nak = new\r\n\r\n");
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  std::ostringstream out;
  // The stream receives exactly the bytes that saveConfigFile put in the file.
  saveConfigData(c, out);
  EXPECT_EQ(out.str(), test::readFileText(path));
}

// While it lives, no file of this process may grow past `bytes`: a write past it fails with
// EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // The current limit and signal action are kept so the destructor can put both back.
    getrlimit(RLIMIT_FSIZE, &saved_);
    savedSignal_ = signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit changes; keeping rlim_max lets the destructor raise it again without
    // privilege.
    const rlimit limit{bytes, saved_.rlim_max};
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  ~FileSizeLimit() {
    // The limit is restored before the signal, so no write between the two can hit the low limit
    // while SIGXFSZ is back at its default.
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, savedSignal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t savedSignal_ = SIG_DFL;
};

TEST(ConfigFileSave, FailureLeavesTheOldFileIntact) {
  test::TempDir dir;
  ConfigFile c = parse("[common]\nak = new\n");
  EXPECT_THROW(saveConfigFile(c, dir.path() + "/no/such/folder/config.ini"), std::system_error);

  // Renaming over a folder fails for every user, root included.
  std::string folderTarget = dir.path() + "/taken";
  std::filesystem::create_directory(folderTarget);
  EXPECT_THROW(saveConfigFile(c, folderTarget), std::system_error);
  EXPECT_TRUE(std::filesystem::is_directory(folderTarget));
  // Only the "taken" folder remains, so the failed save left no temporary file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

  // A write cut short halfway (the file size limit binds root too): the temporary file is
  // removed and the settings file keeps what it held.
  const std::string kept = dir.path() + "/kept";
  std::filesystem::create_directory(kept);
  const std::string settings = writeFile(kept, "config.ini", "[common]\nak = old\n");
  // A value of 4096 bytes against a 64-byte limit makes the write fail partway through.
  const ConfigFile longer = parse("[common]\nak = " + std::string(4096, 'n') + "\n");
  {
    // The block scope lifts the limit before the reads below.
    const FileSizeLimit limit(64);
    EXPECT_THROW(saveConfigFile(longer, settings), std::system_error);
  }
  EXPECT_EQ(test::readFileText(settings), "[common]\nak = old\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(kept), {}), 1);

  // A folder the user may not write to, where permissions bind.
  if (geteuid() != 0) {
    std::string locked = dir.path() + "/locked";
    std::filesystem::create_directory(locked);
    std::string path = writeFile(locked, "config.ini", "[common]\nak = old\n");
    chmod(locked.c_str(), 0500);
    EXPECT_THROW(saveConfigFile(c, path), std::system_error);
    // Write access comes back before the file is checked.
    chmod(locked.c_str(), 0700);
    EXPECT_EQ(test::readFileText(path), "[common]\nak = old\n");
  }
}

// References that double at each level, nest without end or fan out would take exponential
// time or memory; each limit turns them into a parse failure naming the key asked for.
TEST(ConfigFileExpansion, LimitsDepthLookupsAndLength) {
  struct Case {
    const char* name;
    std::string file;
    ExpansionLimits limits;
    std::string reason;
  };
  // Builds keys k0 to k39 in three shapes. In doubling each key references the next one twice, so
  // k0 would expand to 2^40 copies of k40's eight bytes. In chain each key references one next
  // key, 40 levels deep. In fanning each references the next two, so lookups grow like Fibonacci
  // numbers.
  std::string doubling = "[DEFAULT]\n";
  std::string chain = "[DEFAULT]\n";
  std::string fanning = "[DEFAULT]\n";
  for (int i = 0; i < 40; ++i) {
    const std::string key = "k" + std::to_string(i);
    const std::string next = "%(k" + std::to_string(i + 1) + ")s";
    const std::string after = "%(k" + std::to_string(i + 2) + ")s";
    doubling += key + " = " + next + next + "\n";
    chain += key + " = " + next + "\n";
    fanning += key + " = " + next + after + "\n";
  }
  doubling += "k40 = xxxxxxxx\n";
  // The limits are depth, lookups and bytes, in that order; each case keeps two of them loose so
  // only the named one can trip.
  const std::vector<Case> cases = {
      {"doubling", doubling, {100, 100, 64}, "references expand to more than 64 bytes"},
      {"chain", chain, {20, 100, 64}, "references nest deeper than 20 levels"},
      {"fanning", fanning, {100, 100, 64}, "references need more than 100 lookups"},
  };
  for (const auto& c : cases) {
    ConfigFile file;
    file.Read(c.file);
    // Limits set after Read still govern the GetValue below.
    file.SetExpansionLimits(c.limits);
    try {
      file.GetValue("DEFAULT", "k0");
      ADD_FAILURE() << c.name;
    } catch (const ExpansionError& e) {
      EXPECT_EQ(e.what(), "could not parse value of key 'k0': " + c.reason) << c.name;
      // Expansion failures carry the same code as unparsable lines.
      EXPECT_EQ(e.code(), ParseError::kCouldNotParseLine);
    }
  }
  // The default limits let ordinary references through.
  ConfigFile file;
  file.Read("[DEFAULT]\ndir = /tmp\n[s]\np = %(dir)s/x\n");
  EXPECT_EQ(file.GetValue("s", "p"), "/tmp/x");
}

TEST(ConfigFileLoad, OnlyBoundedRegularFilesAreRead) {
  test::TempDir dir;
  const std::string fifo = dir.path() + "/fifo.ini";
  // A FIFO would block a plain read until a writer opens it, /dev/zero never ends, and huge is one
  // byte over kMaxSettingsFileBytes; loading must throw for each.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string huge = dir.path() + "/huge.ini";
  std::ofstream(huge) << std::string(kMaxSettingsFileBytes + 1, '#');
  for (const std::string& path : {fifo, std::string("/dev/zero"), huge}) {
    EXPECT_THROW(loadConfigFile(path), std::runtime_error) << path;
  }
}

}  // namespace
}  // namespace plyx::config
