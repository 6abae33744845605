// The definition-file chooser: a file that cannot be loaded is left out, and OK on an
// empty list answers OK with no file.
#include <gtest/gtest.h>

#include <QListWidget>
#include <fstream>

#include "Qvtappl/ui/dbd_chooser.h"
#include "Qvtdb/qvt_paths.h"
#include "platform/window/ids.h"
#include "testsupport/child_process.h"
#include "ui_test_support.h"

namespace {

TEST(DbdChooser, UnreadableDefinitionsAreLeftOutAndAnEmptyChoiceIsNoFile) {
  qvtwin::testing::EnsureGuiApplication();
  testsupport::TempDir forms;
  std::ofstream(forms.File("XX.DB"), std::ios::binary) << "kein Tabellenkopf";
  std::ofstream(forms.File("NOTIZ.TXT"), std::ios::binary) << "x";
  SString previous;
  GetQVTFormPath(&previous);
  SString path((forms.path() + "/").c_str());
  SetQVTFormPath(path.Release());

  CDBDApps dialog;
  int lines = -1;
  qvtwin::AnswerNextModal([&](QDialog& shown) {
    lines = qvtwin::FindControlAs<QListWidget>(&shown, 1012)->count();
    qvtwin::ClickControl(&shown, qvtwin::kIdOk);
  });
  EXPECT_EQ(dialog.DoModal(), qvtwin::kIdOk);
  EXPECT_EQ(lines, 0);
  EXPECT_EQ(dialog.SelectFile(), "");
  SetQVTFormPath(previous.Release());
}

}  // namespace
