// Registration of generated documents in the application list "AA": lines preprocessed
// with the project's defines, comment lines and lines without a name skipped, group and
// level 0 keeping an entry's own, program names that reach outside refused. The entries
// are read back through the application list's reader, on local files and through the
// table server.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Morv/core/morv_app.h"
#include "Morv/tests/morv_test_ui.h"
#include "Qvtappl/app/app_file_cache.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/qvtfile.h"
#include "examples/demo_installation/table_layouts.h"
#include "testsupport/child_process.h"
#include "testsupport/table_mode.h"

namespace {

using tabletest::TableMode;

void PointInstallationAt(const std::string& folder) {
  const SString path = SString((folder + "/").c_str());
  for (qvtdb::InstallPath which : {qvtdb::InstallPath::kMain, qvtdb::InstallPath::kData,
                                   qvtdb::InstallPath::kForm, qvtdb::InstallPath::kTemp})
    qvtdb::SetInstallPath(which, path);
  ClearDBMap();
  TableFiles::ReloadVolumes();
}

class MorvRegisterTest : public ::testing::TestWithParam<TableMode> {
 protected:
  void SetUp() override {
    PointInstallationAt(dir_.path());
    demo::WriteTableDefinition(demo::ApplicationListLayout(), dir_.path());
    session_ = std::make_unique<tabletest::TableModeSession>(GetParam(), dir_.path());
    SetExportedText(g_levelgroup, "9999999999");
    AppFileCache::SetCache(0);
  }
  void TearDown() override {
    session_.reset();
    SetExportedText(g_levelgroup, "");
  }

  // The entry of job, application and sub-job with program, as the runtime reads it;
  // null when there is none.
  std::unique_ptr<AppRecord> Entry(int job, const char* app, const char* program, int subJob) {
    auto entry = std::make_unique<AppRecord>();
    entry->job = job;
    entry->appName = app;
    entry->program = program;
    entry->subJob = subJob;
    AppRecordLink link;
    if (!link.ReadForUse(*entry)) return nullptr;
    return entry;
  }
  int EntryCount() {
    AppRecordList list;
    ReadAppRecordListByJob(list, 2, 0);
    return static_cast<int>(list.size());
  }

  testsupport::TempDir dir_;
  std::unique_ptr<tabletest::TableModeSession> session_;
  morvtest::RecordingUi ui_;
  CMorvApp app_{ui_};
};

TEST_P(MorvRegisterTest, LinesBecomeEntriesTheRuntimeReads) {
  EXPECT_FALSE(app_.RegisterFromString("2,KD,KUNDEN.FR,3,Kundenformular,FORM1,Kommentar,1,4\r\n"
                                       "*2,KD,ALT.FR,3,Auskommentiert\r\n"
                                       "2,KD,OHNE.FR,3,,FORM\r\n"));
  EXPECT_EQ(EntryCount(), 1);
  const auto entry = Entry(2, "KD", "KUNDEN.FR", 3);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->name, "Kundenformular");
  EXPECT_EQ(entry->form, "FORM1");
  EXPECT_EQ(entry->comment, "Kommentar");
  EXPECT_EQ(entry->group, " 1");
  EXPECT_EQ(entry->level, 4);

  // Group and level 0 keep the entry's own; the other fields are written again.
  app_.RegisterFromString("2,KD,KUNDEN.FR,3,Kunden neu,FORM2,,0,0");
  const auto again = Entry(2, "KD", "KUNDEN.FR", 3);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->name, "Kunden neu");
  EXPECT_EQ(again->form, "FORM2");
  EXPECT_EQ(again->group, " 1");
  EXPECT_EQ(again->level, 4);
  EXPECT_TRUE(ui_.errors.empty());
}

TEST_P(MorvRegisterTest, TheProjectsDefinesChooseTheLines) {
  const CString text =
      "#ifdef FILIALE\r\n2,KD,FIL.FR,3,Filiale\r\n#else\r\n2,KD,ZENTRALE.FR,3,Zentrale\r\n#endif\r\n";
  app_.RegisterFromString(text);
  EXPECT_EQ(Entry(2, "KD", "FIL.FR", 3), nullptr);
  EXPECT_NE(Entry(2, "KD", "ZENTRALE.FR", 3), nullptr);

  app_.Project().SetDefines("#define FILIALE 1\r\n#define KUERZEL KD\r\n");
  app_.RegisterFromString(text + "2,KUERZEL,WORT.FR,3,Ersetzt\r\n");
  EXPECT_NE(Entry(2, "KD", "FIL.FR", 3), nullptr);
  EXPECT_NE(Entry(2, "KD", "WORT.FR", 3), nullptr);

  // Nothing left after preprocessing: the list is not touched at all.
  app_.Project().SetDefines("");
  EXPECT_FALSE(app_.RegisterFromString("#ifdef X\r\n2,KD,X.FR,3,Nie\r\n#endif\r\n"));
  EXPECT_EQ(Entry(2, "KD", "X.FR", 3), nullptr);
}

TEST_P(MorvRegisterTest, ProgramNamesThatLeaveTheFormFolderAreRefused) {
  app_.RegisterFromString("2,KD,..\\..\\BOESE.FR,3,Boese\r\n2,KD,C:\\X.FR,3,Laufwerk\r\n2,KD,A/B.FR,3,Ordner\r\n"
                          "2,KD,GUT.FR,3,Gut\r\n");
  EXPECT_EQ(EntryCount(), 1);
  EXPECT_NE(Entry(2, "KD", "GUT.FR", 3), nullptr);
  ASSERT_EQ(ui_.errors.size(), 3u);
  EXPECT_NE(ui_.errors[0].find("2,KD,..\\..\\BOESE.FR,3,Boese"), std::string::npos) << ui_.errors[0];
}

INSTANTIATE_TEST_SUITE_P(Modes, MorvRegisterTest, ::testing::Values(TableMode::kLocal, TableMode::kServer),
                         tabletest::TableModeName);

}  // namespace
