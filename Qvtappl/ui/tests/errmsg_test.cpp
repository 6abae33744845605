// Numbered messages from "QVTERRS": lookup, kinds, missing lines, arguments that do not
// fit, and the file found in the installation folder whatever the current folder is.
#include <gtest/gtest.h>

#include <fstream>

#include "Qvtappl/ui/errmsg.h"
#include "Qvtappl/ui/message_file.h"
#include "examples/demo_installation/message_file.h"
#include "platform/files/folder.h"
#include "testsupport/child_process.h"
#include "ui_test_support.h"

namespace {

class ErrMsgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream file(dir_.File("QVTERRS"), std::ios::binary);
    file << "0,\"Erste Meldung\"\r\n"
         << "-1,\"Status %s\"\r\n"
         << "  2,\"Satz %d gesperrt\"\r\n"
         << "ohne Komma\r\n"
         << "3,\"Datei %s nicht gefunden\"\r\n"
         << "0,'%s ist %d Tage alt'\r\n";
  }
  testsupport::TempDir dir_;
  uitest::MainFolder main_{dir_.path() + "/"};
};

TEST_F(ErrMsgTest, MessagesAreLookedUpFilledAndBounded) {
  struct Case {
    int n;
    std::vector<FormatArg> args;
    int kind;
    std::string text;
  };
  const Case cases[] = {
      {0, {"Freier Text"}, 0, "Freier Text"},
      {1, {}, 0, "Erste Meldung"},
      {2, {"bereit"}, -1, "Status bereit"},
      {3, {17}, 2, "Satz 17 gesperrt"},
      {4, {}, 0, "hne Komm"},
      {5, {"KUNDEN.DAT"}, 3, "Datei KUNDEN.DAT nicht gefunden"},
      {5, {42}, 3, "Datei %s nicht gefunden"},  // a number for %s is not read as text
      {6, {"Rechnung", 12}, 0, "Rechnung ist 12 Tage alt"},
      {7, {"x"}, 0, "QVTERRS nicht gefunden"},  // kind of the last line read
      {5, {std::string(100, 'A')}, 3, "Datei " + std::string(73, 'A')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    NumberedMessage message = BuildNumberedMessage(c.n, c.args);
    EXPECT_EQ(message.kind, c.kind);
    EXPECT_EQ(message.text, c.text);
  }
}

// The demo installation's file has a text for each message the programs show, filled
// with the arguments their callers pass (a document not found, a key taken, a record gone).
TEST(DemoMessages, EachMessageTheProgramsShowHasItsText) {
  testsupport::TempDir dir;
  uitest::MainFolder main{dir.path() + "/"};
  demo::WriteMessageFile(dir.path());
  for (int n : {7, 11, 12, 13, 14, 15, 16, 18, 19, 23, 24, 25, 26, 33, 34, 54, 57, 58, 61, 62, 63, 67}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(BuildNumberedMessage(n, {}).text.find("QVTERRS"), std::string::npos);
  }
  const std::vector<FormatArg> document{"1000"};
  EXPECT_EQ(BuildNumberedMessage(24, document).text, "Der Beleg 1000 ist nicht vorhanden.");
  const std::vector<FormatArg> record{5, 0, "KD"};
  EXPECT_EQ(BuildNumberedMessage(7, record).text, "Der Datensatz (Position 5/0) in KD ist nicht mehr vorhanden.");
  EXPECT_EQ(BuildNumberedMessage(40, {}).text, "Meldung 40");
  const std::vector<FormatArg> empty{""};
  EXPECT_EQ(BuildNumberedMessage(24, empty).text, "Der Beleg  ist nicht vorhanden.");
  EXPECT_EQ(BuildNumberedMessage(14, empty).text, "Es wurden keine Datens\xE4tze gefunden.");
}

TEST_F(ErrMsgTest, TheFileIsReadFromTheInstallationFolderNotTheCurrentOne) {
  std::string before;
  ASSERT_TRUE(platform::GetCurrentFolder(&before).ok());
  testsupport::TempDir elsewhere;
  ASSERT_TRUE(platform::SetCurrentFolder(elsewhere.path()).ok());
  NumberedMessage message = BuildNumberedMessage(3, std::vector<FormatArg>{5});
  ASSERT_TRUE(platform::SetCurrentFolder(before).ok());
  EXPECT_EQ(message.text, "Satz 5 gesperrt");
  SString main_path;
  GetQVTMainPath(&main_path);
  EXPECT_EQ(MessageFilePath(), std::string(main_path.GetData()) + "QVTERRS");
}

TEST_F(ErrMsgTest, TheMainWindowShowsTheMessageWithItsKind) {
  uitest::TestFrame frame;
  errmsg(5, "A.DAT");
  errmsg(0, std::string("frei"));
  SString script_text("Skript");
  AppMessage(2, script_text.Release());
  const std::vector<std::pair<int, std::string>> expected = {
      {3, "Datei A.DAT nicht gefunden"}, {0, "frei"}, {-1, "Status Skript"}};
  EXPECT_EQ(frame.messages, expected);
}

}  // namespace
