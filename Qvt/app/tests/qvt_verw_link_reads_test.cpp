// A record handed to the maintenance by link (a list, a key editor, another maintenance)
// whose link names no record of the table, on local files and through the table server:
// the link is ignored, nothing ends the program, and a link that names a record is read.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Qvt/app/field_codes.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/tests/app_fixture.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/fatal_error.h"
#include "Qvtappl/tests/base_app_fixture.h"
#include "examples/demo_installation/form_layouts.h"
#include "testsupport/table_mode.h"

namespace linkreads {

struct Releaser {
  void operator()(QVTApp* app) const { app->Uses().Release(); }
};

class LinkReads : public ::testing::TestWithParam<tabletest::TableMode> {
 protected:
  LinkReads() { demo::WriteDocumentForms(inst.Folder()); }  // the screen mask "BK.ms"
  apptest::Installation inst;
  tabletest::TableModeSession mode{GetParam(), inst.Folder()};
  FatalErrorCatcher fatal;
};

INSTANTIATE_TEST_SUITE_P(Modes, LinkReads,
                         ::testing::Values(tabletest::TableMode::kLocal, tabletest::TableMode::kServer),
                         tabletest::TableModeName);

// Key entry takes a chosen record by reading it and posting Enter to its window.
TEST_P(LinkReads, AChosenLinkThatNamesNoRecordIsIgnored) {
  std::unique_ptr<QVTVerw, Releaser> verw(new QVTVerw(AppRecord{.job = 1, .appName = "BK", .subJob = 1}));
  verw->Create(9, false);
  ASSERT_TRUE(verw->OpenApp("BK", false));
  QVTMask* main = verw->Files().MaskAt(1);
  ASSERT_NE(main, nullptr);
  *main->FieldLink("bknr") = "B-0001";
  *main->FieldLink("bkname") = "Meierhof";
  ASSERT_EQ(main->Write(), 0);
  const std::int64_t link = main->GetCurrent();
  ASSERT_GT(link, 0);
  main->UnLockCurrent();
  apptest::FakeWindow window;
  verw->Links().SetWindow(&window);
  verw->State().SetMode(verwmode::kKeyEntry);

  // Behind the table's end (a link from before the table was rebuilt), off a slot and
  // before the first (another table's link).
  for (const std::int64_t other : {link * 64, link + 1, std::int64_t{0}}) {
    SCOPED_TRACE(other);
    EXPECT_EQ(verw->Call(shellcmd::kOk, new std::int64_t(other), nullptr), 1);
    EXPECT_TRUE(window.messages.empty());
  }
  *main->FieldLink("bkname") = "";
  EXPECT_EQ(verw->Call(shellcmd::kOk, new std::int64_t(link), nullptr), 1);
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0].ask, FakeWindow::Ask::kKeyCommand);
  EXPECT_STREQ(main->FieldLink("bkname")->GetData(), "Meierhof");
  verw->Links().SetWindow(nullptr);
  verw->CloseAll();
}

}  // namespace linkreads
