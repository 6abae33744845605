// The info list window over the demo's document table under offscreen Qt, on local files
// and through the table server: it opens with the rows of the reading-ahead margin and
// the run paused, typing into the key edit searches once, 500 ms after the last change,
// Enter without a selected row does nothing, Enter with one hands its record link to the
// owner and closes with 1, Escape closes with 2 (screenshot of the list).
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Qvt/reports/tests/run_fixture.h"
#include "Qvt/reports/ui/info_list_form.h"
#include "Qvt/reports/ui/info_list_window.h"
#include "Qvt/reports/ui/progress_window.h"
#include "Qvtappl/forms/group_kinds.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/info_field.h"
#include "Qvtappl/print/print_group_table.h"
#include "Qvtappl/program/mask_ui.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "platform/files/native_path.h"
#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"

namespace {

using namespace std::chrono_literals;

// The owner of the list: takes over each chosen record link.
class Owner : public CallMeBack {
 public:
  std::intptr_t Call(int code, void* first, void*) override {
    if (code == 4122 && first != nullptr) {
      auto* link = static_cast<std::int64_t*>(first);
      links.push_back(*link);
      delete link;
    }
    return 0;
  }
  std::vector<std::int64_t> links;
};

// The error dialog: keeps the texts shown.
class RecordingMaskUi : public MaskUi {
 public:
  RecordingMaskUi() : previous_(SetMaskUi(this)) {}
  ~RecordingMaskUi() override { SetMaskUi(previous_); }
  std::unique_ptr<CallMeBack> CreateLockDialog(void*, const std::string&, int, QVTFile*) override {
    return nullptr;
  }
  void RecordVanished(std::int64_t, const std::string&) override {}
  void ShowError(const QVTError& error) override {
    std::lock_guard<std::mutex> lock(mutex_);
    shown_.push_back(error.ErrorText().GetData());
  }
  std::vector<std::string> Shown() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return shown_;
  }

 private:
  MaskUi* previous_;
  mutable std::mutex mutex_;
  std::vector<std::string> shown_;
};

struct InfoColumn {
  const char* reference;
  const char* title;
  int width;
};

// An info list document as the designer stores it: the group "Bildschirminfo" with one
// info field per column, written where the application finds name.
void WriteInfoDocument(QVTBaseApp& app, const std::string& name, const std::vector<InfoColumn>& columns) {
  QVTPrintDoc doc;
  doc.SetDesignerDocument(true);
  doc.SetShortName("bk");
  doc.SetGroupTableKind(kGroupTableForm);
  doc.SetCompiled(true);
  auto group = std::make_unique<CPrintGroup>();
  group->SetID(kGroupScreenInfo);
  group->SetSymbol("zzinfo");
  group->SetRect({0, -400, 8000, 0});
  for (std::size_t i = 0; i < columns.size(); ++i) {
    auto field = std::make_unique<CInfoField>();
    field->SetSymbol(("zzspalte" + std::to_string(i)).c_str());
    field->SetReference(columns[i].reference);
    std::int32_t place = 0;
    std::int32_t index = 0;
    // The designer gives a column its field's length and type.
    if (const DBFieldBase* bound = app.FindSymbol(columns[i].reference, 0, &place, &index)) {
      field->GetValue().SetLaTy(bound->GetLa(), bound->GetTy());
    }
    field->SetText(columns[i].title);
    field->SetWidth(columns[i].width);
    group->AddItem(std::move(field));
  }
  doc.AddGroup(std::move(group));
  doc.FixUpLoaded();
  QVTMemFile image;
  {
    persistent_QVTMemFile store(image);
    doc.serialize(store, persistent::storing);
  }
  SString plain(name.c_str());
  const SString path = app.FindUserFormular(plain);
  std::string native;
  ASSERT_TRUE(platform::NativePath(path.GetData(), &native).ok());
  std::filesystem::create_directories(std::filesystem::path(native).parent_path());
  std::ofstream out(native, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.Data()), static_cast<std::streamsize>(image.Size()));
  ASSERT_TRUE(out.good());
}

class InfoListWindowTest : public runtest::RunTest {
 protected:
  void SetUp() override {
    qvtwin::testing::EnsureGuiApplication();
    runtest::RunTest::SetUp();
    SetRunServices(&windowServices);
  }
  void TearDown() override {
    // A loop ending may still ask the GUI thread for something: wait serving it.
    EXPECT_TRUE(qvtwin::WaitOnGuiThread([] { return CQVTLoop::LivingLoops() == 0; }, std::chrono::seconds(30)));
    SetRunServices(nullptr);
    runtest::RunTest::TearDown();
  }

  // Runs the list modally; script runs inside its modal loop. Returns the result.
  int RunList(const std::function<void(CFinfoDlg&)>& script, const std::string& browseName = "-",
              const std::string& designer = {}) {
    MakeRun();
    CFinfoDlg::Source source;
    source.loop = loop;
    source.run = run;
    source.mask = loop->Mask();
    source.keyPath = loop->KeyPath();
    source.columns = {{"Nummer", 80, false}, {"Zeile", 60, true}};
    source.cells = [this]() -> std::optional<InfoListFeed::Row> {
      const std::string number = runtest::CurrentNumber(*app);
      return InfoListFeed::Row{number, "#" + number};
    };
    source.maxPages = 2;
    if (browseName != "-") {  // the list's document instead of the columns above
      source.app = app.get();
      source.browseName = browseName;
      source.formatAllowed = !designer.empty();
      source.designerProgram = designer;
    }
    dialog = std::make_unique<CFinfoDlg>(&owner, nullptr);
    dialog->SetSource(std::move(source));
    QTimer::singleShot(0, [this, script] { script(*dialog); });
    return dialog->DoModal();
  }

  // Waits until the run halted with at least rows rows.
  bool Halted(CFinfoDlg& list, int rows) {
    return qvtwin::WaitOnGuiThread(
        [&] {
          InfoListFeed* feed = list.Feed();
          return feed != nullptr && feed->Running() && loop->IsWaiting() && feed->RowCount() >= rows;
        },
        20s);
  }

  static void Key(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
  }

  WindowRunServices windowServices;
  Owner owner;
  std::unique_ptr<CFinfoDlg> dialog;
};

TEST_P(InfoListWindowTest, OpensWithTheMarginAndEnterHandsTheSelectedRowToTheOwner) {
  WriteDocuments(1, 150);
  std::int64_t chosen = 0;
  int held = 0;
  const int result = RunList([&](CFinfoDlg& list) {
    ASSERT_TRUE(Halted(list, 1));
    held = list.Feed()->RowCount();
    const int margin = infolist::ReadAheadMargin(std::max(list.Grid().GetCountPerPage(), 1), 2);
    EXPECT_EQ(held, margin + 1);
    EXPECT_EQ(list.KeyEditCount(), 1);
    EXPECT_EQ(list.GetGridData(0, 0), "001");
    EXPECT_EQ(list.GetGridData(1, 2), "#003");
    EXPECT_TRUE(qvtwin::testing::HasContent(qvtwin::testing::SaveScreenshot(list, "info_list")));

    // No row selected: Enter does nothing.
    list.Grid().UnSelectAll();
    Key(&list.Grid(), Qt::Key_Return);
    EXPECT_EQ(list.Result(), 0);
    EXPECT_TRUE(owner.links.empty());

    list.Grid().SelectRow(2);
    chosen = list.Feed()->RowList().Link(2);
    Key(&list.Grid(), Qt::Key_Return);
  });
  EXPECT_EQ(result, CFinfoDlg::kResultChosen);
  EXPECT_EQ(owner.links, std::vector<std::int64_t>{chosen});
  EXPECT_NE(chosen, 0);
  EXPECT_LT(held, 150);
}

TEST_P(InfoListWindowTest, TypingSearchesOnceAfterTheLastChange) {
  WriteDocuments(1, 150);
  const int result = RunList([&](CFinfoDlg& list) {
    ASSERT_TRUE(Halted(list, 1));
    QLineEdit* edit = list.KeyEdit(0);
    ASSERT_NE(edit, nullptr);
    list.activateWindow();
    edit->setFocus();
    ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return edit->hasFocus(); }, 5s));
    edit->setText("12");
    EXPECT_TRUE(list.SearchPending());
    edit->setText("123");
    EXPECT_TRUE(list.SearchPending());
    EXPECT_EQ(std::string(list.SearchText().data(), 4), std::string("123\0", 4));
    ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return list.SearchCount() == 1; }, 5s));
    ASSERT_TRUE(Halted(list, 1));
    EXPECT_EQ(list.GetGridData(0, 0), "123");
    EXPECT_EQ(list.SearchCount(), 1);

    // All edits empty: from the table's start.
    edit->setText("");
    ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return list.SearchCount() == 2; }, 5s));
    ASSERT_TRUE(Halted(list, 1));
    EXPECT_EQ(list.GetGridData(0, 0), "001");

    // Without the focus in a key edit a change starts no search.
    list.Grid().setFocus();
    ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return !edit->hasFocus(); }, 5s));
    edit->setText("050");
    EXPECT_FALSE(list.SearchPending());
    Key(&list.Grid(), Qt::Key_Escape);
  });
  EXPECT_EQ(result, CFinfoDlg::kResultCancelled);
  EXPECT_TRUE(owner.links.empty());
}

TEST_P(InfoListWindowTest, TheDocumentsInfoFieldsMakeTheColumnsAndCells) {
  WriteDocuments(1, 20);
  WriteInfoDocument(*app, "bk.br", {{"bknr", "Nummer", 90}, {"bksumme", "Summe", 120}});
  RecordingMaskUi errors;
  const int result = RunList(
      [&](CFinfoDlg& list) {
        ASSERT_TRUE(Halted(list, 20));
        EXPECT_FALSE(list.LoadFailed());
        ASSERT_EQ(list.Form().Columns().size(), 2u);
        EXPECT_EQ(list.Form().Columns()[0].title, "Nummer");
        EXPECT_EQ(list.Form().Columns()[0].width, 90);
        EXPECT_FALSE(list.Form().Columns()[0].numeric);
        EXPECT_TRUE(list.Form().Columns()[1].numeric);
        EXPECT_EQ(list.Grid().GetColumnCount(), 2);
        EXPECT_EQ(list.GetGridData(0, 0), "001");
        EXPECT_EQ(list.GetGridData(0, 19), "020");
        EXPECT_EQ(list.Feed()->RowCount(), 20);
        Key(&list.Grid(), Qt::Key_Escape);
      },
      "");
  EXPECT_EQ(result, CFinfoDlg::kResultCancelled);
  EXPECT_TRUE(errors.Shown().empty());
}

TEST_P(InfoListWindowTest, TheFormatButtonReloadsTheListAfterTheDesigner) {
  WriteDocuments(1, 20);
  // The designer's profile in a scratch folder.
  const std::string config = inst.Folder() + "/config";
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  const std::string savedConfig = oldConfig != nullptr ? oldConfig : "";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  WriteInfoDocument(*app, "neu.br", {{"bkname", "Kunde", 150}});
  WriteInfoDocument(*app, "bk.br", {{"bknr", "Nummer", 90}, {"bksumme", "Summe", 120}});
  SString plain("neu.br");
  std::string changed;
  ASSERT_TRUE(platform::NativePath(app->FindUserFormular(plain).GetData(), &changed).ok());
  // The stand-in designer puts the changed layout in place of the document it was given.
  const std::string designer = inst.Folder() + "/morv";
  {
    std::ofstream script(designer, std::ios::trunc);
    script << "#!/bin/sh\ncp \"" << changed << "\" \"$1\"\n";
  }
  std::filesystem::permissions(designer, std::filesystem::perms::owner_all);

  // Without the level: no button.
  RunList([&](CFinfoDlg& list) {
    ASSERT_TRUE(Halted(list, 20));
    EXPECT_EQ(list.FormatButton(), nullptr);
    Key(&list.Grid(), Qt::Key_Escape);
  }, "");
  const int result = RunList(
      [&](CFinfoDlg& list) {
        ASSERT_TRUE(Halted(list, 20));
        ASSERT_NE(list.FormatButton(), nullptr);
        EXPECT_EQ(list.FormatButton()->text(), "  Format  ");
        EXPECT_EQ(list.Grid().GetColumnCount(), 2);
        list.FormatButton()->click();
        ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return list.Reloads() == 1; }, 20s));
        ASSERT_TRUE(Halted(list, 20));
        EXPECT_EQ(list.Grid().GetColumnCount(), 1);
        EXPECT_EQ(list.Form().Columns().at(0).title, "Kunde");
        EXPECT_EQ(list.Feed()->RowCount(), 20);
        Key(&list.Grid(), Qt::Key_Escape);
      },
      "", designer);
  EXPECT_EQ(result, CFinfoDlg::kResultCancelled);
  if (oldConfig != nullptr) {
    setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}

TEST_P(InfoListWindowTest, ADocumentThatCannotBeLoadedShowsItsMessageAndCloses) {
  WriteDocuments(1, 5);
  WriteInfoDocument(*app, "falsch.br", {{"xyname", "Name", 90}});
  const struct {
    const char* browseName;
    const char* message;
  } cases[] = {
      {"", "Fehler beim Laden des Formulars bk.br"},    // the default name, no file
      {"fehlt.br", "Fehler beim Laden des Formulars fehlt.br"},
      {"falsch.br", "Symbol nicht gefunden : xyname"},  // a column of no field
      {"..\\bk.br", "Ung\xFCltiger Formularname ..\\bk.br"},
  };
  for (const auto& c : cases) {
    RecordingMaskUi errors;
    const int result = RunList([](CFinfoDlg& list) { EXPECT_TRUE(list.LoadFailed()); }, c.browseName);
    EXPECT_EQ(result, CFinfoDlg::kResultCancelled) << c.browseName;
    EXPECT_EQ(errors.Shown(), std::vector<std::string>{c.message}) << c.browseName;
    EXPECT_EQ(dialog->Grid().GetColumnCount(), 0) << c.browseName;
    EXPECT_TRUE(owner.links.empty());
    // A loop ending may still ask the GUI thread for something: wait serving it.
    EXPECT_TRUE(qvtwin::WaitOnGuiThread([] { return CQVTLoop::LivingLoops() == 0; }, std::chrono::seconds(30)));
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, InfoListWindowTest,
                         ::testing::Values(tabletest::TableMode::kLocal, tabletest::TableMode::kServer),
                         tabletest::TableModeName);

}  // namespace
