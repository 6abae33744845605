// The definition-file chooser: the file kinds each place is offered, a file that cannot be
// loaded left out, and OK on an empty list answers OK with no file.
#include <gtest/gtest.h>

#include <QListWidget>
#include <fstream>
#include <string>
#include <vector>

#include "Qvtappl/ui/dbd_chooser.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/qvtfile.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"
#include "testsupport/child_process.h"
#include "testsupport/table_definition_file.h"
#include "ui_test_support.h"

namespace {

// Points the form folder at `folder` while it lives.
class FormFolder {
 public:
  explicit FormFolder(const std::string& folder) {
    GetQVTFormPath(&previous_);
    SetQVTFormPath(SString((folder + "/").c_str()).Release());
  }
  ~FormFolder() { SetQVTFormPath(previous_.Release()); }

 private:
  SString previous_;
};

// The two-letter names the chooser lists, in the list's (sorted) order.
std::vector<std::string> ListedNames(CDBDApps& dialog) {
  std::vector<std::string> names;
  qvtwin::AnswerNextModal([&](QDialog& shown) {
    auto* list = qvtwin::FindControlAs<QListWidget>(&shown, kDbdChooserList);
    for (int i = 0; i < list->count(); ++i) names.push_back(qvtwin::FromQString(list->item(i)->text()).substr(0, 2));
    qvtwin::ClickControl(&shown, qvtwin::kIdCancel);
  });
  dialog.DoModal();
  return names;
}

// One definition of each kind; the file's first letter names the kind (A = 1, ..., I = 9,
// N = 14, Q = 17). The designer is offered kind 1 and the kinds whose low three bits are
// 6; the maintenance every kind whose low three bits are 1 or 6 (so 9 and 17 too); with
// the flag set, every kind.
TEST(DbdChooser, EachPlaceIsOfferedItsKindsOfDefinition) {
  qvtwin::testing::EnsureGuiApplication();
  testsupport::TempDir forms;
  const std::pair<const char*, int> kinds[] = {{"AX", 1}, {"BX", 2}, {"CX", 3}, {"FX", 6},
                                               {"IX", 9}, {"NX", 14}, {"QX", 17}};
  for (const auto& [name, kind] : kinds)
    testsupport::WriteSmallTableDefinition(forms.File(std::string(name) + ".DB"), "Tabelle", kind);
  const FormFolder folder(forms.path());

  struct Case {
    TableKinds kinds;
    bool all_flag;
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      {TableKinds::kApplications, false, {"AX", "FX", "NX"}},
      {TableKinds::kMaintained, false, {"AX", "FX", "IX", "NX", "QX"}},
      {TableKinds::kAll, false, {"AX", "BX", "CX", "FX", "IX", "NX", "QX"}},
      {TableKinds::kApplications, true, {"AX", "BX", "CX", "FX", "IX", "NX", "QX"}},
  };
  for (const Case& c : cases) {
    CDBDApps dialog(nullptr, c.kinds);
    dialog.AcceptAllKinds(c.all_flag);
    EXPECT_EQ(ListedNames(dialog), c.listed) << static_cast<int>(c.kinds) << " " << c.all_flag;
  }
}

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
