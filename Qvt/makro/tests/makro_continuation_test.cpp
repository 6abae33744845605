// The continuation file: the waiting steps written by Save come back by Restore with
// their keys, the file is gone afterwards, and damaged or foreign files are refused.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Qvt/makro/makro_continuation.h"
#include "Qvt/makro/makro_parser.h"
#include "Qvt/makro/makro_player.h"
#include "platform/window/testing/gui_app.h"

namespace {

TEST(MakroContinuation, StepsRoundTripAndKeysComeBackFromTheirText) {
  std::vector<MakroMessage> steps;
  // Five key strokes, a menu step, a message and an input step make eight steps. The backslash
  // escapes the quote, and the last hyphen of "Strg--" is the key itself.
  ASSERT_EQ(ParseMakro("TASTE:Strg-F1,\\\",a,@,Strg--\nMENUE:Datei,Speichern\nK:\nE:\n", steps), "");
  const std::string bytes = EncodeMakroContinuation(steps);
  // The file begins with the count 8 and the first step's kind 1, each as four bytes with the
  // lowest first. The explicit length 8 keeps the zero bytes in the expected string.
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x08\0\0\0\x01\0\0\0", 8));
  const std::optional<std::vector<MakroMessage>> back = DecodeMakroContinuation(bytes);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ((*back)[i].kind, steps[i].kind) << i;
    EXPECT_EQ((*back)[i].text, steps[i].text) << i;
    EXPECT_EQ((*back)[i].modifiers, steps[i].modifiers) << i;
    EXPECT_EQ((*back)[i].virtualKey, steps[i].virtualKey) << i;
    EXPECT_EQ((*back)[i].character, steps[i].character) << i;
  }

  // Each entry breaks one rule: no count at all, a cut text, bytes left over, a huge count with no
  // steps behind it, a kind or key that cannot be queued, and a text length reaching past the end.
  const std::string damaged[] = {
      "",
      bytes.substr(0, bytes.size() - 1),
      bytes + "x",
      std::string("\xFF\xFF\xFF\x7F", 4),
      std::string("\x01\0\0\0\x06\0\0\0\0\0\0\0", 12),           // a comment is never queued
      std::string("\x01\0\0\0\x01\0\0\0\x03\0\0\0" "F13", 15),  // no such key
      std::string("\x01\0\0\0\x04\0\0\0\xFF\xFF\xFF\xFF", 12),
  };
  for (const std::string& bad : damaged) EXPECT_FALSE(DecodeMakroContinuation(bad)) << bad.size();
}

TEST(MakroContinuation, SaveAndRestoreGoOnWithTheWaitingSteps) {
  qvtwin::testing::EnsureGuiApplication();
  QTemporaryDir dir;
  const std::string ini = dir.path().toStdString() + "/qvt.ini";
  // The temporary stream closes at the end of the statement, so the text is on disk before Open
  // reads it.
  std::ofstream(dir.path().toStdString() + "/M.MAC") << "TASTE:a\nK:weiter\n";
  QVTMakro player;
  player.SetSettingsFile(ini);
  EXPECT_EQ(player.Save(), "");  // nothing waits: nothing written
  EXPECT_FALSE(QSettings(QString::fromStdString(ini), QSettings::IniFormat).contains("Temp/LastMac"));

  ASSERT_EQ(player.Open(dir.path().toStdString() + "/M", 0), "");
  ASSERT_EQ(player.Save(), "");
  EXPECT_FALSE(player.IsRunning());
  EXPECT_EQ(player.QueuedSteps(), 0u);
  const std::string file =
      QSettings(QString::fromStdString(ini), QSettings::IniFormat).value("Temp/LastMac").toString().toStdString();
  ASSERT_TRUE(std::filesystem::exists(file));

  ASSERT_EQ(player.Restore(), "");
  // The key stroke and the message both wait again; no event loop runs here, so no timer tick can
  // play one before the count.
  EXPECT_EQ(player.QueuedSteps(), 2u);
  EXPECT_TRUE(player.IsRunning());
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(QSettings(QString::fromStdString(ini), QSettings::IniFormat).contains("Temp/LastMac"));
  // Empties the queue, so that the zero counts below show that a refused file adds nothing.
  player.Cancel();

  // A damaged file plays nothing; a name outside the player's own files is not touched.
  const std::string damaged = QDir::tempPath().toStdString() + "/qvtmakroTEST01.$MC";
  std::ofstream(damaged, std::ios::binary) << "\x05";
  const std::string foreign = dir.path().toStdString() + "/keep.$MC";
  std::ofstream(foreign) << "x";
  for (const std::string& name : {damaged, foreign}) {
    // The temporary QSettings writes its value when it is destroyed, before Restore looks for the
    // name.
    QSettings(QString::fromStdString(ini), QSettings::IniFormat).setValue("Temp/LastMac", QString::fromStdString(name));
    EXPECT_NE(player.Restore(), "") << name;
    EXPECT_EQ(player.QueuedSteps(), 0u);
  }
  // The refused file is deleted all the same because its place and name are the player's own;
  // keep.$MC fails by its name and stays.
  EXPECT_FALSE(std::filesystem::exists(damaged));
  EXPECT_TRUE(std::filesystem::exists(foreign));
}

}  // namespace
