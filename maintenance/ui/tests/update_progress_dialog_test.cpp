// The window of the post-update table check (140): it shows the step and the table, and
// installed as the check's view it is opened and closed again by a whole check.
#include <gtest/gtest.h>

#include <string>

#include "Qvtappl/program/message_box.h"
#include "Qvtdb/data_layer.h"
#include "maintenance/qvtserv.h"
#include "maintenance/serv_state.h"
#include "maintenance/tests/rivo_test_data.h"
#include "maintenance/tests/serv_fixture.h"
#include "maintenance/tests/update_fixture.h"
#include "maintenance/ui/update_progress_dialog.h"
#include "platform/window/dialog.h"
#include "platform/window/testing/gui_app.h"
#include "screenshot_folder.h"

namespace {

// Drives the progress window in two ways: by hand through its own calls, and as the view that a
// whole table check finds installed. The first test follows one life cycle, from text sent before
// opening, through both fields, to the closed window. The second sets up an installation with
// stored customers and a changed table definition, runs the check and looks at what is left: no
// window, a log line and unchanged customers.
TEST(UpdateProgressWindow, ShowsTheStepAndTheTable) {
  qvtwin::testing::EnsureGuiApplication();
  qvtserv::UpdateProgressWindow progress;
  EXPECT_EQ(qvtserv::SetUpdateProgressView(&progress), &progress) << "installed for its life";
  progress.ShowField(qvtserv::kUpdateStepField, "vor dem Öffnen");  // nothing open: dropped
  progress.Open();
  qvtwin::Dialog* window = progress.Window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->TemplateId(), qvtserv::kUpdateProgressTemplate);
  EXPECT_EQ(window->windowTitle(), "Programmupdate");
  // Still empty, since the text sent before Open() was not kept for later.
  EXPECT_EQ(window->ItemText(qvtserv::kUpdateStepField), "");
  // The umlaut shows that 1252 text comes back from the field unchanged.
  const std::string step = qvtserv::Text1252("Prüfen Datei").GetData();
  progress.ShowField(qvtserv::kUpdateStepField, step);
  progress.ShowField(qvtserv::kUpdateTableField, "KD");
  EXPECT_EQ(window->ItemText(qvtserv::kUpdateStepField), step);
  EXPECT_EQ(window->ItemText(qvtserv::kUpdateTableField), "KD");
  servuitest::SaveScreenshot(*window, "maintenance_dialog_140");
  // Deletes the dialog, so `window` dangles from here on.
  progress.Close();
  EXPECT_EQ(progress.Window(), nullptr);
}

TEST(UpdateProgressWindow, AWholeCheckOpensAndClosesIt) {
  qvtwin::testing::EnsureGuiApplication();
  servtest::Installation install;
  servtest::StoreCustomers(servtest::SampleCustomers());
  ASSERT_EQ(ProgramLock(true), 0);
  servtest::WriteNewCustomerDefinition(servtest::NewCustomerLayout::kExtraField);
  ClearDBMap();
  // Constructed before the check runs, because the constructor is what installs the view.
  qvtserv::UpdateProgressWindow progress;
  EXPECT_EQ(Program_Update_2(), 0);
  EXPECT_EQ(progress.Window(), nullptr);
  EXPECT_NE(install.ReadText("UPDATE.PRO").find("Check KD,hold\n"), std::string::npos);
  EXPECT_EQ(servtest::LoadCustomers(), servtest::SampleCustomers());
}

}  // namespace
