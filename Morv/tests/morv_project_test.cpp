// The project file: sections read and written, type definitions, loading with the window
// title, damaged files, and the check that a document belongs to the project.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "Morv/core/morv_app.h"
#include "Morv/core/morv_project.h"
#include "Morv/tests/morv_test_ui.h"
#include "testsupport/child_process.h"

namespace {

struct ReadCase {
  const char* label;
  std::string file;
  const char* title;
  const char* comment;
  const char* typeDefs;
};

TEST(MorvProjectTest, SectionsAreReadAsTheHeadersSelectThem) {
  const ReadCase cases[] = {
      {"title only", "[TITLE]\r\nLager\r\n", "Lager", "", ""},
      {"two title lines joined", "[TITLE]\r\nLa\r\nger\r\n", "Lager", "", ""},
      {"lower-case header goes to the section before",
       "[COMMENT]\r\neins\r\n[typedefs]\r\nPLZ 8,5\r\n", "", "eins\r\nPLZ 8,5\r\n", ""},
      {"lines before the first header ignored", "vorher\r\n[TYPEDEFS]\r\nA 1,2\r\n", "", "", "A 1,2\r\n"},
      {"empty lines kept in the comment", "[COMMENT]\r\n\r\nx\r\n", "", "\r\nx\r\n", ""},
      {"line feeds alone and no line end at the end", "[TITLE]\nA\n[COMMENT]\nB", "A", "B\r\n", ""},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.label);
    CMorvProject project;
    project.SetHelpIds("alt");
    project.Read(c.file);
    EXPECT_EQ(project.Title(), c.title);
    EXPECT_EQ(project.Comment(), c.comment);
    EXPECT_EQ(project.TypeDefText(), c.typeDefs);
    EXPECT_EQ(project.HelpIds(), "");
    EXPECT_EQ(project.Defines(), "");
    EXPECT_EQ(project.RuntimeVars(), "");
  }
}

TEST(MorvProjectTest, TypeDefinitionsScanAsNameTypeCommaLength) {
  CMorvProject project;
  project.Read("[TYPEDEFS]\r\nPLZ 8,5\r\nPLZ8,5\r\nPLZ 8\r\n\r\n  ORT\t1 , 30\r\nORT 1,30\r\nNR -2,99999999999\r\n");
  ASSERT_EQ(project.TypeDefs().size(), 3u);
  // "1 , 30" has a blank before its comma; numbers beyond the int range are held at its end.
  EXPECT_EQ(project.FindTypeDef("ORT")->length, 30);
  EXPECT_EQ(project.FindTypeDef("NR")->type, -2);
  EXPECT_EQ(project.FindTypeDef("NR")->length, 2147483647);
  const TypeDef* plz = project.FindTypeDef("PLZ");
  ASSERT_NE(plz, nullptr);
  EXPECT_EQ(plz->length, 5);
  EXPECT_EQ(plz->type, 8);
  // The first of two definitions of a name is found; names are case-sensitive.
  project.SetTypeDefText("A 1,2\r\nA 3,4\r\n");
  project.ParseTypeDefs();
  ASSERT_NE(project.FindTypeDef("A"), nullptr);
  EXPECT_EQ(project.FindTypeDef("A")->type, 1);
  EXPECT_EQ(project.FindTypeDef("a"), nullptr);
}

TEST(MorvProjectTest, WriteThenReadGivesTheSameFile) {
  const std::string file =
      "[TITLE]\r\nLager\r\n[COMMENT]\r\nZeile 1\r\n\r\n[TYPEDEFS]\r\nPLZ 8,5\r\n[HELPIDS]\r\nC:\\HILFE\\\r\n"
      "[DEFINES]\r\n#define KUNDE 1\r\n[RUNTIME]\r\nFIRMA=Lager\r\n";
  CMorvProject project;
  project.Read(file);
  EXPECT_EQ(project.Write(), file);
  CMorvProject again;
  again.Read(project.Write());
  EXPECT_EQ(again.Write(), file);

  // Empty comment, defines and run-time variables are left out; a text typed without a
  // last line end gets one.
  CMorvProject typed;
  typed.SetTitle("T");
  typed.SetTypeDefText("A 1,2");
  EXPECT_EQ(typed.Write(), "[TITLE]\r\nT\r\n[TYPEDEFS]\r\nA 1,2\r\n[HELPIDS]\r\n\r\n");
}

TEST(MorvProjectTest, DamagedFilesLoadWhatTheyCan) {
  std::string binary;
  for (int i = 0; i < 256; ++i) binary += static_cast<char>(i);
  const std::string longLine(1 << 20, 'x');
  for (const std::string& file : {binary, "[TITLE]\r\n" + longLine + "\r\n[TYPEDEFS]\r\nA 1,2",
                                  "[COMMENT]\r\n" + longLine, std::string("[TITLE]\r\nA\0B\r\n", 12)}) {
    CMorvProject project;
    project.Read(file);
    const std::string written = project.Write();
    CMorvProject again;
    again.Read(written);
    EXPECT_EQ(again.Write(), written);
  }
  CMorvProject project;
  project.Read("[TITLE]\r\n" + longLine + "\r\n[TYPEDEFS]\r\nA 1,2");
  // Lines longer than 255 characters arrive as several lines; the title joins them again.
  EXPECT_EQ(project.Title(), longLine);
  EXPECT_NE(project.FindTypeDef("A"), nullptr);
  // The rest of a cut line is no header, even when it reads like one.
  const std::string cut(255, 'x');
  project.Read("[TITLE]\r\n" + cut + "[COMMENT]\r\nB\r\n");
  EXPECT_EQ(project.Title(), cut + "[COMMENT]B");
  EXPECT_EQ(project.Comment(), "");
}

class MorvAppProjectTest : public ::testing::Test {
 protected:
  void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  testsupport::TempDir dir_;
  morvtest::RecordingUi ui_;
  CMorvApp app_{ui_};
};

TEST_F(MorvAppProjectTest, LoadProjectSetsTheWindowTitleAndKeepsTextsOfAMissingFile) {
  WriteFile(dir_.File("VERSION.MPJ"), "[TITLE]\r\nLager\r\n");
  app_.LoadProject(dir_.File("VERSION.MPJ"));
  EXPECT_EQ(ui_.windowTitle, "Q.V.T.-System 51/2 - Lager");
  EXPECT_EQ(app_.ProjectPath(), dir_.File("VERSION.MPJ"));

  ui_.windowTitle.clear();
  app_.LoadProject(dir_.File("FEHLT.MPJ"));
  EXPECT_EQ(app_.Project().Title(), "Lager");
  EXPECT_EQ(ui_.windowTitle, "");
  EXPECT_EQ(app_.ProjectPath(), dir_.File("VERSION.MPJ"));

  // An empty title leaves the window's text alone.
  WriteFile(dir_.File("LEER.MPJ"), "[COMMENT]\r\nx\r\n");
  app_.LoadProject(dir_.File("LEER.MPJ"));
  EXPECT_EQ(ui_.windowTitle, "");
  EXPECT_EQ(app_.Project().Title(), "");
}

// A device or a fifo in the project file's place is refused at once, with an error, and
// the project stays as it was.
TEST_F(MorvAppProjectTest, ADeviceOrAFifoAsTheProjectFileIsRefused) {
  WriteFile(dir_.File("VERSION.MPJ"), "[TITLE]\r\nLager\r\n");
  app_.LoadProject(dir_.File("VERSION.MPJ"));
  ASSERT_EQ(::mkfifo(dir_.File("ROHR.MPJ").c_str(), 0600), 0);
  for (const std::string& path : {std::string("/dev/zero"), dir_.File("ROHR.MPJ")}) {
    SCOPED_TRACE(path);
    ui_.errors.clear();
    app_.LoadProject(path);
    EXPECT_EQ(app_.Project().Title(), "Lager");
    ASSERT_EQ(ui_.errors.size(), 1u);
    EXPECT_EQ(ui_.errors[0], "Projektdatei " + path + " kann nicht gelesen werden");
  }
}

TEST_F(MorvAppProjectTest, DocumentsOutsideTheProjectFolderAreAskedFor) {
  WriteFile(dir_.File("VERSION.MPJ"), "[TITLE]\r\nLager\r\n");
  app_.LoadProject(dir_.File("VERSION.MPJ"));
  struct Case {
    std::string path;
    bool asked;
  };
  const Case cases[] = {
      {dir_.File("KUNDEN.FR"), false},
      {dir_.File("FORMULAR/KUNDEN.FR"), false},
      {dir_.File("formular/kunden.fr"), false},
      {dir_.File("ANDERS/KUNDEN.FR"), true},
      {"/tmp/woanders/KUNDEN.FR", true},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ui_.questions.clear();
    ui_.answer = false;
    EXPECT_EQ(app_.CheckProjectFile(c.path), !c.asked);
    ASSERT_EQ(ui_.questions.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(ui_.questions[0],
                "Die Datei \"" + c.path + "\" geh\xF6rt nicht zum Projekt !\r\nTrotzdem verarbeiten ?");  // 1252
      ui_.answer = true;
      EXPECT_TRUE(app_.CheckProjectFile(c.path));
    }
  }
}

}  // namespace
