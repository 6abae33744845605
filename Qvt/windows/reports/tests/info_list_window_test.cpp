// The info list window over the demo's document table under offscreen Qt, on local files
// and through the table server: it opens with the rows of the reading-ahead margin and
// the run paused, typing into the key edit searches once, 500 ms after the last change,
// Enter without a selected row does nothing, Enter with one hands its record link to the
// owner and closes with 1, Escape closes with 2 (screenshot of the list).
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Qvt/qvt_app.h"
#include "Qvt/reports/tests/run_fixture.h"
#include "Qvt/windows/reports/info_list_form.h"
#include "Qvt/windows/reports/info_list_setup.h"
#include "Qvt/windows/reports/script_info_list.h"
#include "Qvt/runtime_config.h"
#include "Qvt/worker/qvt_thread.h"
#include "Qvt/windows/reports/info_list_window.h"
#include "Qvt/windows/reports/progress_window.h"
#include "Qvtappl/app/dv_app_server.h"
#include "Qvtappl/forms/group_kinds.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/info_field.h"
#include "Qvtappl/print/print_group_table.h"
#include "Qvtappl/program/mask_ui.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "examples/demo_installation/table_layouts.h"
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
  std::unique_ptr<GuiModalTask> CreateLockDialog(qvtwin::MessageTarget*, const std::string&, int, QVTFile*) override {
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
  doc.Compilation().SetCompiled(true);
  auto group = std::make_unique<CPrintGroup>();
  group->SetID(kGroupScreenInfo);
  group->SetSymbol("zzinfo");
  group->Frame().SetRect({0, -400, 8000, 0});
  for (std::size_t i = 0; i < columns.size(); ++i) {
    auto field = std::make_unique<CInfoField>();
    field->SetSymbol(("zzspalte" + std::to_string(i)).c_str());
    field->Binding().SetReference(columns[i].reference);
    std::int32_t place = 0;
    std::int32_t index = 0;
    // The designer gives a column its field's length and type.
    if (const DBFieldBase* bound = app.Files().FindSymbol(columns[i].reference, 0, &place, &index)) {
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
    source.program = &program;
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
          return feed != nullptr && feed->Running() && list.Loop()->IsWaiting() && feed->RowCount() >= rows;
        },
        20s);
  }

  static void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
  }
  // Typed as a person types, key by key.
  static void Type(QWidget* target, const char* text) {
    for (; *text != '\0'; ++text) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar::fromLatin1(*text)));
      QApplication::sendEvent(target, &press);
    }
  }

  WindowRunServices windowServices;
  CQVTApp program;  // its window list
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
    // The list is in the program's window list; its run's progress window is there, hidden.
    EXPECT_TRUE(program.Windows().Contains(&list));
    ASSERT_NE(run->View(), nullptr);
    EXPECT_FALSE(ProgressDialog(run->View())->isVisible());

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
  EXPECT_EQ(program.Windows().Count(), 0);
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
    Type(edit, "12");
    EXPECT_TRUE(list.SearchPending());
    Type(edit, "3");
    EXPECT_TRUE(list.SearchPending());
    EXPECT_EQ(std::string(list.SearchText().data(), 4), std::string("123\0", 4));
    ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return list.SearchCount() == 1; }, 5s));
    ASSERT_TRUE(Halted(list, 1));
    EXPECT_EQ(list.GetGridData(0, 0), "123");
    EXPECT_EQ(list.SearchCount(), 1);

    // All edits empty: from the table's start.
    edit->selectAll();
    Key(edit, Qt::Key_Backspace);
    ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return list.SearchCount() == 2; }, 5s));
    ASSERT_TRUE(Halted(list, 1));
    EXPECT_EQ(list.GetGridData(0, 0), "001");

    // A text the program puts there starts no search; typing does, with the focus
    // elsewhere too.
    edit->setText("050");
    EXPECT_FALSE(list.SearchPending());
    list.Grid().setFocus();
    ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return !edit->hasFocus(); }, 5s));
    edit->selectAll();
    Type(edit, "060");
    EXPECT_TRUE(list.SearchPending());
    ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return list.SearchCount() == 3; }, 5s));
    ASSERT_TRUE(Halted(list, 1));
    EXPECT_EQ(list.GetGridData(0, 0), "060");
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

// The application's side of the context menu: the entry run through the application's
// work on the loop thread, with the record of its row read.
class RequestTarget : public ThreadRequestTarget {
 public:
  explicit RequestTarget(QVTBaseApp& app) : app_(app) {}
  void OnThreadRequest(int, int, std::intptr_t) override {}
  void RunWorkerJob(const WorkerJob& job) override {
    inWork_ = true;
    job();
    inWork_ = false;
  }
  void RunOnRecord(const AppRecord& entry) {
    std::lock_guard<std::mutex> lock(mutex_);
    served.push_back(std::string(inWork_ ? "work " : "") + entry.name.c_str() + " " + runtest::CurrentNumber(app_));
  }
  std::vector<std::string> Served() {
    std::lock_guard<std::mutex> lock(mutex_);
    return served;
  }

 private:
  QVTBaseApp& app_;
  std::mutex mutex_;
  std::atomic<bool> inWork_ = false;
  std::vector<std::string> served;
};

AppRecord ContextJob(const char* name, int subJob) {
  AppRecord entry;
  entry.job = CFinfoDlg::kContextJob;
  entry.subJob = subJob;
  entry.name = name;
  return entry;
}

TEST_P(InfoListWindowTest, TheContextMenuRunsTheJobEntriesForExactlyOneRow) {
  WriteDocuments(1, 30);
  RequestTarget target(*app);
  std::vector<int> menuJobs;
  std::vector<int> ownJobs;
  MakeRun();
  loop->SetRequestTarget(&target);
  CFinfoDlg::Source source;
  source.loop = loop;
  source.run = run;
  source.mask = loop->Mask();
  source.keyPath = loop->KeyPath();
  source.columns = {{"Nummer", 80, false}};
  source.cells = [this]() -> std::optional<InfoListFeed::Row> { return InfoListFeed::Row{runtest::CurrentNumber(*app)}; };
  source.contextJobs = {ContextJob("Drucken", 16), ContextJob("Liste", 30), ContextJob("Eigen", 30)};
  source.runJobByKey = [&](int number) {
    ownJobs.push_back(number);
    return number == 1102;  // the program runs this one itself
  };
  source.executeMenuJob = [&](int number) { menuJobs.push_back(number); };
  source.runOnRecord = [&](const AppRecord& entry) { target.RunOnRecord(entry); };
  dialog = std::make_unique<CFinfoDlg>(&owner, nullptr);
  dialog->SetMultipleSelection(true);
  dialog->SetSource(std::move(source));
  QTimer::singleShot(0, [&] {
    CFinfoDlg& list = *dialog;
    ASSERT_TRUE(Halted(list, 30));
    list.Grid().setFocus();
    list.Grid().SelectRow(4);
    {
      std::unique_ptr<QMenu> menu(list.MakeContextMenu());
      ASSERT_NE(menu, nullptr);
      ASSERT_EQ(menu->actions().size(), 3);
      EXPECT_EQ(menu->actions()[0]->text(), "Drucken");
      EXPECT_EQ(menu->actions()[2]->data().toInt(), 1102);
    }
    list.OnContextCommand(1100);  // sub-job 16: on the record of the row, in the loop
    ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return !target.Served().empty(); }, 20s));
    EXPECT_EQ(target.Served(), std::vector<std::string>{"work Drucken 005"});
    list.OnContextCommand(1101);  // another sub-job: the menu job
    list.OnContextCommand(1102);  // the program's own
    list.OnContextCommand(1105);  // no entry
    EXPECT_EQ(menuJobs, std::vector<int>{1101});
    EXPECT_EQ(ownJobs, (std::vector<int>{1100, 1101, 1102, 1105}));

    // Two rows selected: no menu.
    Key(&list.Grid(), Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(list.Grid().GetSelectedCount(), 2);
    EXPECT_EQ(list.MakeContextMenu(), nullptr);
    Key(&list.Grid(), Qt::Key_Escape);
  });
  EXPECT_EQ(dialog->DoModal(), CFinfoDlg::kResultCancelled);
  EXPECT_EQ(target.Served().size(), 1u);
}

TEST_P(InfoListWindowTest, NoJobEntriesNoContextMenu) {
  WriteDocuments(1, 5);
  RunList([&](CFinfoDlg& list) {
    ASSERT_TRUE(Halted(list, 5));
    list.Grid().SelectRow(1);
    EXPECT_EQ(list.MakeContextMenu(), nullptr);
    Key(&list.Grid(), Qt::Key_Escape);
  });
}

// A script's list: its own application from the installed opener, its document by the
// table's name, several rows chosen, each reported; the key range as the script gave it.
class ScriptInfoListTest : public InfoListWindowTest {
 protected:
  void SetUp() override {
    // The application list the list's entry is looked up in, before the tables are served.
    demo::WriteTableDefinition(demo::ApplicationListLayout(), inst.Folder());
    InfoListWindowTest::SetUp();
    SetInfoListAppOpener([this](const AppRecord& entry) -> std::optional<InfoListApp> {
      opened.push_back(entry);
      InfoListApp list;
      list.app = app.get();
      list.release = [this] { ++released; };
      return list;
    });
  }
  void TearDown() override {
    SetInfoListAppOpener(nullptr);
    SetMaxFinfoPages(infolist::kDefaultMaxPages);
    InfoListWindowTest::TearDown();
  }
  std::vector<AppRecord> opened;
  int released = 0;
};

TEST_P(ScriptInfoListTest, ThreeChosenRowsReachTheOwnerAsThreeLinks) {
  WriteDocuments(1, 150);
  WriteInfoDocument(*app, "bk.br", {{"bknr", "Nummer", 90}});
  SetMaxFinfoPages(3);
  DVAppFinfoDlg handle(nullptr, "bk", std::nullopt, 1, std::nullopt, &owner, "");
  std::vector<std::int64_t> chosen;
  QTimer::singleShot(0, [&] {
    CFinfoDlg* found = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (found == nullptr) found = dynamic_cast<CFinfoDlg*>(widget);
    ASSERT_NE(found, nullptr);
    ASSERT_TRUE(Halted(*found, 1));
    // No start key: the table's start; the read-ahead from the configuration.
    EXPECT_EQ(found->GetGridData(0, 0), "001");
    EXPECT_EQ(found->Feed()->RowCount(),
              infolist::ReadAheadMargin(std::max(found->Grid().GetCountPerPage(), 1), 3) + 1);
    EXPECT_EQ(handle.Call(4118, nullptr, nullptr), 1);  // passed to the running list
    // The first row is selected at the start: Shift+Down twice selects three.
    found->Grid().setFocus();
    Key(&found->Grid(), Qt::Key_Down, Qt::ShiftModifier);
    Key(&found->Grid(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(found->Grid().GetSelectedCount(), 3);
    for (int row = 0; row <= 2; ++row) chosen.push_back(found->Feed()->RowList().Link(row));
    Key(&found->Grid(), Qt::Key_Return);
  });
  EXPECT_EQ(handle.Run(), 1);
  EXPECT_EQ(owner.links, chosen);
  EXPECT_EQ(owner.links.size(), 3u);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(std::string(opened[0].appName.c_str()), "bk");
  EXPECT_EQ(std::string(opened[0].program.c_str()), "bk.ms");
  EXPECT_EQ(released, 1);
  EXPECT_EQ(handle.Call(4118, nullptr, nullptr), 0);  // no list runs
}

TEST_P(ScriptInfoListTest, TheKeyRangeAndTheBrowseNameAreTheScripts) {
  WriteDocuments(1, 20);
  WriteInfoDocument(*app, "bk.br", {{"bknr", "Nummer", 90}});
  WriteInfoDocument(*app, "kunden.br", {{"bkname", "Kunde", 150}, {"bknr", "Nummer", 90}});
  DVAppFinfoDlg handle(nullptr, "bk", std::string("005"), 1, std::string("007"), &owner, "");
  EXPECT_EQ(handle.SetBrowseName(*app, "fehlt"), "");
  EXPECT_EQ(handle.SetBrowseName(*app, "..\\kunden"), "");
  EXPECT_EQ(handle.SetBrowseName(*app, "kunden"), "kunden.br");
  QTimer::singleShot(0, [&] {
    CFinfoDlg* found = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (found == nullptr) found = dynamic_cast<CFinfoDlg*>(widget);
    ASSERT_NE(found, nullptr);
    ASSERT_TRUE(Halted(*found, 3));
    EXPECT_EQ(found->Feed()->RowCount(), 3);
    EXPECT_EQ(found->Grid().GetColumnCount(), 2);
    EXPECT_EQ(found->GetGridData(1, 0), "005");
    EXPECT_EQ(found->GetGridData(1, 2), "007");
    Key(&found->Grid(), Qt::Key_Escape);
  });
  EXPECT_EQ(handle.Run(), 0);
  EXPECT_TRUE(owner.links.empty());
}

TEST_P(ScriptInfoListTest, WithoutAnApplicationThereIsNoList) {
  SetInfoListAppOpener([](const AppRecord&) { return std::optional<InfoListApp>(); });
  DVAppFinfoDlg handle(nullptr, "bk", std::nullopt, 1, std::nullopt, &owner, "");
  EXPECT_EQ(handle.Run(), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, ScriptInfoListTest,
                         ::testing::Values(tabletest::TableMode::kLocal, tabletest::TableMode::kServer),
                         tabletest::TableModeName);

INSTANTIATE_TEST_SUITE_P(Modes, InfoListWindowTest,
                         ::testing::Values(tabletest::TableMode::kLocal, tabletest::TableMode::kServer),
                         tabletest::TableModeName);

}  // namespace
