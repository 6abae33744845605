// The slot file and the "Laden/Speichern" dialog: saving one slot keeps the others, loading
// an empty slot gives an empty text, and a text with line breaks keeps to its slot.
#include "Qvt/dialogs/load_save_dialog.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <sys/stat.h>

#include "Qvt/tests/shell_fixture.h"
#include "platform/window/testing/gui_app.h"
#include "testsupport/child_process.h"
#include "testsupport/file_kill.h"

namespace {

TEST(SlotFileTest, LineBreaksStayInsideTheirSlot) {
  SlotTexts texts;
  texts[1] = "zwei\r\nZeilen";
  texts[2] = "drei\nvier";
  texts[9] = "C:\\neu\\";
  const SlotTexts back = DecodeSlotFile(EncodeSlotFile(texts));
  EXPECT_EQ(back[1], "zwei\r\nZeilen");
  EXPECT_EQ(back[2], "drei\r\nvier");
  EXPECT_EQ(back[9], "C:\\neu\\");
  EXPECT_EQ(back[3], "");
  EXPECT_EQ(DecodeSlotFile("a\nb")[1], "b");
  EXPECT_EQ(DecodeSlotFile("a\r\nb\rc\n")[1], "b\r\nc");
  EXPECT_EQ(DecodeSlotFile(std::string(300, 'x') + "\nb")[0].size(), kSlotTextLimit);
}

TEST(SlotFileTest, AKillAtEveryWriteLeavesTheOldFileOrTheNewOne) {
  testsupport::TempDir dir;
  const std::string file = dir.File("SLOTS.TXT");
  const std::string old_text = "null\neins\n";
  SlotTexts texts;
  texts[3] = "drei";
  const std::string new_text = EncodeSlotFile(texts);
  testsupport::ForEveryKill([&] { shelltest::WriteFile(file, old_text); },
                            [&] { (void)WriteSlotFile(file, texts); },
                            [&](int kill_at) {
                              const std::string now = shelltest::ReadFile(file);
                              EXPECT_TRUE(now == old_text || now == new_text) << "killed at step " << kill_at;
                            },
                            [&] { EXPECT_EQ(shelltest::ReadFile(file), new_text); });
}

TEST(SlotFileTest, ADeviceOrAFifoReadsAsAnEmptySlotFile) {
  testsupport::TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("ROHR").c_str(), 0600), 0);
  for (const std::string& path : {std::string("/dev/zero"), dir.File("ROHR")}) EXPECT_EQ(ReadSlotFile(path)[0], "") << path;
}

TEST(QVTLoadSaveDlgTest, SaveSlotThreeKeepsTheOthersLoadEmptyGivesEmpty) {
  qvtwin::testing::EnsureGuiApplication();
  testsupport::TempDir dir;
  const std::string file = dir.File("SLOTS.TXT");
  shelltest::WriteFile(file, "null\neins\nzwei\nalt\n\n\n\n\n\nneun\n");
  {
    QVTLoadSaveDlg dialog(file, "Kunde 4711", true);
    dialog.show();
    EXPECT_EQ(dialog.findChild<QPushButton*>("slot1")->text(), "&1 - eins");
    dialog.findChild<QPushButton*>("slot3")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  EXPECT_EQ(shelltest::ReadFile(file), "null\neins\nzwei\nKunde 4711\n\n\n\n\n\nneun\n");
  {
    QVTLoadSaveDlg dialog(file, "bleibt nicht", false);
    dialog.findChild<QPushButton*>("slot5")->click();
    EXPECT_EQ(dialog.Current(), "");
  }
  {
    QVTLoadSaveDlg dialog(file, "", false);
    dialog.findChild<QPushButton*>("slot3")->click();
    EXPECT_EQ(dialog.Current(), "Kunde 4711");
  }
  EXPECT_EQ(shelltest::ReadFile(file), "null\neins\nzwei\nKunde 4711\n\n\n\n\n\nneun\n")
      << "loading writes nothing";
}

}  // namespace
