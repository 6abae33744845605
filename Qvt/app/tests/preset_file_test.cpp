// The preset file: what is written of a mask's fields, how lines are read back, which
// file is read, and that a name or a write that would lose or misplace a file is refused.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Qvt/app/maintenance/presets/preset_file.h"
#include "Qvtappl/fields/dfield.h"
#include "testsupport/child_process.h"
#include "testsupport/file_kill.h"

namespace {

// Fields "name" (text 20), "menge" (number 8), "bezahlt" (yes/no 1).
class PresetMask : public FieldMask {
 public:
  PresetMask() {
    Add("name", 20, 8);
    Add("menge", 8, 0);
    Add("bezahlt", 1, 5);
  }
  bool IsTableOpen() const override { return true; }
  std::int32_t FieldCount() const override { return static_cast<std::int32_t>(fields_.size()); }
  DField* FieldAt(std::int32_t index) const override {
    // Field numbers start at 1: index 1 is "name", and 0 or 4 makes at() throw. The cast is needed
    // because this const method hands out a field that callers may write to.
    return const_cast<DField*>(&fields_.at(static_cast<std::size_t>(index - 1)));
  }
  bool RunCalculation(CalcEntry) override { return false; }
  DField& Field(int index) { return *FieldAt(index); }
  std::string Value(int index) {
    std::string text = Field(index).GetData();
    // Cuts the trailing blanks that pad a field. If nothing but blanks is there, find_last_not_of
    // gives npos, npos + 1 wraps to 0 and the result is empty.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

 private:
  void Add(const char* symbol, std::int32_t length, std::int32_t type) {
    // One byte more than the field length leaves room for the terminating zero: "name" gets 21
    // bytes. The deque keeps the buffer in place when later fields are added.
    values_.emplace_back(static_cast<std::size_t>(length) + 1, '\0');
    fields_.emplace_back();
    fields_.back().SetLaTy(length, type);
    fields_.back().SetData(values_.back().data());
    fields_.back().SetSymbol(SString(symbol));
  }
  std::deque<std::string> values_;
  std::deque<DField> fields_;
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write(const std::string& path, const std::string& text) {
  // The temporary stream is destroyed at the end of the statement, so the file is flushed and
  // closed on return.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

TEST(Presets, ZeroNumbersAreNeitherWrittenNorKept) {
  PresetMask mask;
  mask.Field(1).Copy("Meier");
  mask.Field(2).Copy("0");
  mask.Field(3).Copy("0");
  EXPECT_EQ(PresetText(mask), "name=\"Meier\";\r\n");
  // PresetText also changes the mask: the fields that held "0" are empty after the call, besides
  // being left out of the text.
  EXPECT_EQ(mask.Value(2), "");
  EXPECT_EQ(mask.Value(3), "");
  mask.Field(2).Copy("12");
  EXPECT_EQ(PresetText(mask), "name=\"Meier\";\r\nmenge=\"12\";\r\n");
}

TEST(Presets, LinesAreReadBackByName) {
  struct Case {
    const char* line;
    int field;
    const char* value;  // null: the field keeps "alt"
  } cases[] = {
      {"name=\"Schulz\";", 1, "Schulz"},
      {"name=Schulz", 1, "Schulz"},             // without quotes, taken as it stands
      {"name=\"Schulz; Bonn\";", 1, "Schulz"},  // cut at the first ";"
      {"* name=\"Kommentar\";", 1, nullptr},
      {"// name=\"Kommentar\";", 1, nullptr},
      {"unbekannt=\"x\";", 1, nullptr},
      {"name", 1, nullptr},                     // no "="
      {"menge=\"7\";", 2, "7"},
  };
  for (const Case& c : cases) {
    // Each case gets a new mask whose field starts as "alt", so an ignored line can be told from
    // one that sets a value. In the "Schulz; Bonn" case the cut also removes the closing quote,
    // yet the opening one must not stay in the value.
    PresetMask mask;
    mask.Field(c.field).Copy("alt");
    // The leading line break puts an empty line before the case, which must be skipped without
    // effect.
    ApplyPresets(std::string("\r\n") + c.line + "\r\n", mask);
    EXPECT_EQ(mask.Value(c.field), c.value != nullptr ? c.value : "alt") << c.line;
  }
}

TEST(Presets, TheUsersFileHidesTheSharedOneEvenEmpty) {
  testsupport::TempDir folder;
  const std::string user = folder.File("user.pre");
  const std::string shared = folder.File("shared.pre");
  Write(shared, "name=\"Gemeinsam\";\r\n");
  EXPECT_EQ(ReadPresetFile(user, shared), "name=\"Gemeinsam\";\r\n");
  Write(user, "");
  // An existing empty file answers an empty text, while two absent files answer no value at all;
  // callers can tell the two apart.
  EXPECT_EQ(ReadPresetFile(user, shared), "");
  EXPECT_FALSE(ReadPresetFile(folder.File("keiner.pre"), folder.File("auch.pre")).has_value());
  Write(user, std::string(kPresetFileLimit + 1, 'x'));  // too large: refused
  // The shared file still exists here, so this also shows that an oversized user file is not
  // replaced by the shared one.
  EXPECT_FALSE(ReadPresetFile(user, shared).has_value());
}

TEST(Presets, NamesThatLeaveTheFolderAreRefused) {
  for (const char* name : {"KU", "Kunden-Alias"}) EXPECT_TRUE(IsPresetName(name)) << name;
  // Separators, a drive colon and ".." are refused in any position, and so is the empty name.
  for (const char* name : {"", "..\\KU", "a/b", "C:KU", "a\\b", ".."}) EXPECT_FALSE(IsPresetName(name)) << name;
}

TEST(Presets, AFailedWriteIsReportedAndKeepsTheOldFile) {
  testsupport::TempDir folder;
  const std::string path = folder.File("KU.pre");
  std::string error;
  ASSERT_TRUE(WritePresetFile(path, "name=\"Alt\";\r\n", &error)) << error;
  // The second write goes to an existing file, so it covers replacement as well as creation.
  ASSERT_TRUE(WritePresetFile(path, "name=\"Neu\";\r\n", &error)) << error;
  EXPECT_EQ(Slurp(path), "name=\"Neu\";\r\n");
  // A folder in the file's place is not replaced; nothing is left beside it.
  const std::string blocked = folder.File("ordner.pre");
  ASSERT_EQ(mkdir(blocked.c_str(), 0755), 0);
  EXPECT_FALSE(WritePresetFile(blocked, "name=\"x\";\r\n", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(WritePresetFile(folder.File("fehlt/KU.pre"), "x", &error));  // no such folder
  // The two failed writes went to other paths, and the file written earlier must be unchanged by
  // them.
  EXPECT_EQ(Slurp(path), "name=\"Neu\";\r\n");
}

TEST(Presets, ADeviceOrAFifoIsNoPresetFile) {
  testsupport::TempDir folder;
  ASSERT_EQ(::mkfifo(folder.File("KU.pre").c_str(), 0600), 0);
  // Opening a fifo for reading normally blocks until a writer appears, so a reader that did not
  // refuse it could hang this test.
  EXPECT_FALSE(ReadPresetFile(folder.File("KU.pre"), "").has_value());
  // This device delivers bytes without end, so reading up to the end of the file would never
  // finish.
  EXPECT_FALSE(ReadPresetFile("/dev/zero", "").has_value());
}

TEST(Presets, AKillAtEveryWriteLeavesTheOldFileOrTheNewOne) {
  testsupport::TempDir folder;
  const std::string path = folder.File("KU.pre");
  const std::string old_text = "name=\"Alt\";\r\n";
  const std::string new_text = "name=\"Neu\";\r\nort=\"Bonn\";\r\n";
  // The first function puts the old text back, the second does the write under test, the third
  // checks what a kill left, and the last expects the new text once the write has run through.
  testsupport::ForEveryKill([&] { std::ofstream(path, std::ios::binary | std::ios::trunc) << old_text; },
                            [&] {
                              std::string error;
                              (void)WritePresetFile(path, new_text, &error);
                            },
                            [&](int kill_at) {
                              const std::string now = Slurp(path);
                              // Truncated or mixed contents equal neither text: the first line of
                              // new_text alone, for example, fails this check.
                              EXPECT_TRUE(now == old_text || now == new_text) << "killed at step " << kill_at;
                            },
                            [&] { EXPECT_EQ(Slurp(path), new_text); });
}

}  // namespace
