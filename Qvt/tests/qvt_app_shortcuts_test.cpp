// The shortcut commands over the user's "SHORTKEY.TXT" and the clipboard: pasting from
// the file read at the first use, an empty slot pasting nothing, a store in a new run
// keeping the other nine texts, a text holding "*eor*" staying one text, a missing file
// tried again, a file that cannot be written reported, and a store killed at any write
// leaving the old file or the new.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Qvt/qvt_app.h"
#include "Qvt/shortcut_file.h"
#include "Qvt/tests/shell_fixture.h"
#include "testsupport/file_kill.h"
#include "testsupport/scripted_message_boxes.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtcom/text/config_line.h"

namespace {

using shelltest::ReadFile;
using shelltest::WriteFile;

class ShortcutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app_.SelectMandant("0"));
    ASSERT_EQ(app_.ApplyUserRecord("ute"), 0);
    app_.SetServices(&services_);
    std::filesystem::create_directories(UserFolder());
  }
  std::string UserFolder() const { return installation_.Folder() + "/Mandant0/ute"; }
  std::string ShortcutFile() const { return UserFolder() + "/SHORTKEY.TXT"; }

  shelltest::ProfileScope profile_;
  shelltest::ShellInstallation installation_{shelltest::TableMode::kLocal};
  ScriptedMessageBoxes boxes_;
  shelltest::ScriptedServices services_;
  CQVTApp app_;
};

TEST_F(ShortcutTest, PasteFromTheFileEmptySlotPastesNothing) {
  WriteFile(ShortcutFile(), "null\r\n*eor*\r\neins\r\n*eor*\r\nzwei\r\nZeilen\r\n*eor*\r\n*eor*\r\nvier\r\n*eor*\r\n");
  app_.OnPasteShortcut(3);
  EXPECT_TRUE(app_.ShortcutsLoaded());
  EXPECT_TRUE(services_.pasted.empty());
  EXPECT_FALSE(services_.clipboard.has_value());
  app_.OnPasteShortcut(2);
  app_.OnPasteShortcut(4);
  app_.OnPasteShortcut(10);  // no such slot
  EXPECT_EQ(services_.pasted, (std::vector<CString>{"zwei\r\nZeilen", "vier"}));
}

TEST_F(ShortcutTest, StoreInANewRunKeepsTheOtherNine) {
  ShortcutTexts stored;
  for (int i = 0; i < kShortcutSlots; ++i) stored[static_cast<std::size_t>(i)] = "Text " + std::to_string(i);
  WriteFile(ShortcutFile(), EncodeShortcutFile(stored));
  services_.focusSelection = "neu\r\n*eor*\r\nnoch neu\r\n";
  app_.OnStoreShortcut(5);
  EXPECT_EQ(services_.clipboard, services_.focusSelection);  // the selection stays there
  stored[5] = *services_.focusSelection;
  ShortcutTexts read;
  EXPECT_EQ(DecodeShortcutFile(ReadFile(ShortcutFile()), read), 10);
  EXPECT_EQ(read, stored);
  // A new run reads it back as one text.
  CQVTApp next;
  next.SetServices(&services_);
  next.OnPasteShortcut(5);
  EXPECT_EQ(services_.pasted, (std::vector<CString>{stored[5]}));
}

// A store killed at any of its writes leaves the old texts or the new ones, never an
// empty or half-written file.
TEST_F(ShortcutTest, AStoreKilledAtAnyWriteLeavesTheOldTextsOrTheNew) {
  ShortcutTexts old;
  for (int i = 0; i < kShortcutSlots; ++i) old[static_cast<std::size_t>(i)] = std::string(300, static_cast<char>('a' + i));
  ShortcutTexts stored = old;
  stored[5] = "neu";
  shelltest::RecordedErrors errors;
  const int steps = testsupport::ForEveryKill(
      [&] { WriteFile(ShortcutFile(), EncodeShortcutFile(old)); },
      [&] {
        services_.focusSelection = "neu";
        app_.OnStoreShortcut(5);
      },
      [&](int kill_at) {
        ShortcutTexts read;
        EXPECT_EQ(DecodeShortcutFile(ReadFile(ShortcutFile()), read), 10) << "killed at " << kill_at;
        EXPECT_TRUE(read == old || read == stored) << "killed at " << kill_at;
      },
      [&] {
        ShortcutTexts read;
        DecodeShortcutFile(ReadFile(ShortcutFile()), read);
        EXPECT_EQ(read, stored);
      });
  EXPECT_GE(steps, 3);
  EXPECT_FALSE(errors.texts.empty()) << "a killed store is reported";
}

TEST_F(ShortcutTest, NothingOnTheClipboardStoresNothing) {
  app_.OnStoreShortcut(1);
  EXPECT_FALSE(std::filesystem::exists(ShortcutFile()));
}

// A missing file leaves the texts and is tried again at the next use.
TEST_F(ShortcutTest, MissingFileIsTriedAgain) {
  app_.OnPasteShortcut(0);
  EXPECT_FALSE(app_.ShortcutsLoaded());
  WriteFile(ShortcutFile(), "da\r\n*eor*\r\n");
  app_.OnPasteShortcut(0);
  EXPECT_TRUE(app_.ShortcutsLoaded());
  EXPECT_EQ(services_.pasted, (std::vector<CString>{"da"}));
}

TEST_F(ShortcutTest, FileThatCannotBeWrittenIsReported) {
  std::filesystem::create_directories(ShortcutFile());  // a folder in the file's place
  services_.focusSelection = "x";
  shelltest::RecordedErrors errors;
  app_.OnStoreShortcut(0);
  EXPECT_EQ(errors.texts, (std::vector<std::string>{"Tastaturk\xFCrzel k\xF6nnen nicht abgespeichert werden"}));
}

}  // namespace
