// A new application from scratch, as a person builds it: in the designer, through its
// menus and sheets alone, a table document with three fields, a screen mask with a field of
// each kind and a text, a form with a group, a text, a line and two fields and an info list
// with two columns, all saved into the demo installation; then the runtime program opens
// the new application there, stores a record through the mask and prints it through the
// form to a PDF file.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <cups/cups.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>

#include "Morv/core/appdoc/morv_db_doc.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/windows/app/field_combo.h"
#include "Qvt/windows/app/field_edit.h"
#include "Qvt/windows/app/window_page_controls.h"
#include "Qvt/frames/app_window.h"
#include "Qvt/frames/fkey_bar.h"
#include "Qvt/frames/window_app.h"
#include "Qvt/mainframe/main_frame.h"
#include "Qvt/mainframe/main_menu.h"
#include "Qvt/program/tests/program_run.h"
#include "Qvt/program/tests/program_windows.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/app/user_info.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/print/print_data.h"
#include "platform/window/gui_thread.h"
#include "testsupport/cups_server.h"
#include "Morv/core/forms/morv_doc.h"
#include "Morv/program/doc_window.h"
#include "Morv/program/morv_program.h"
#include "Morv/program/tests/program_fixture.h"
#include "Morv/ui/grid/morv_db_view.h"
#include "Morv/ui/info/morv_info_view.h"
#include "Morv/ui/morv_view.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/ui/dbd_chooser.h"
#include "Qvtappl/ui/grid/qvt_grid.h"
#include "examples/demo_installation/demo_installation.h"
#include "platform/files/profile.h"
#include "testsupport/pdf_text.h"

namespace newapptest {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool WaitFor(const std::function<bool()>& done) { return qvtwin::WaitOnGuiThread(done, 20s); }

// The entry with that command id among the menu bar's visible entries (with submenus),
// after each menu was told it is about to show, as when a person opens it.
QAction* MenuEntry(QMenuBar& bar, int id) {
  const QString name = QString("cmd%1").arg(id);
  std::function<QAction*(QMenu*)> walk = [&](QMenu* menu) -> QAction* {
    emit menu->aboutToShow();
    for (QAction* action : menu->actions()) {
      if (!action->isVisible()) continue;
      if (action->menu() != nullptr) {
        if (QAction* found = walk(action->menu())) return found;
      } else if (action->objectName() == name) {
        return action;
      }
    }
    return nullptr;
  };
  for (QAction* top : bar.actions())
    if (top->menu() != nullptr && top->isVisible())
      if (QAction* found = walk(top->menu())) return found;
  return nullptr;
}

template <class T>
T* Child(QWidget& parent, const char* name) {
  return parent.findChild<T*>(QString::fromLatin1(name));
}

void SetText(QDialog& dialog, const char* name, const QString& text) {
  if (auto* edit = Child<QLineEdit>(dialog, name); edit != nullptr) {
    edit->setText(text);
    return;
  }
  if (auto* edit = Child<QPlainTextEdit>(dialog, name); edit != nullptr) {
    edit->setPlainText(text);
    return;
  }
  ADD_FAILURE() << dialog.objectName().toStdString() << " (" << dialog.windowTitle().toStdString() << ", "
                << dialog.metaObject()->className() << ") has no text " << name;
}

void ChooseItem(QDialog& dialog, const char* name, const QString& text) {
  auto* box = Child<QComboBox>(dialog, name);
  ASSERT_NE(box, nullptr) << name;
  const int index = box->findText(text);
  ASSERT_GE(index, 0) << text.toStdString();
  box->setCurrentIndex(index);
}

// The text of a multi-line field on the page of a sheet.
void SetPageText(QDialog& sheet, const char* page, const QString& text) {
  QWidget* found = Child<QWidget>(sheet, page);
  auto* edit = found == nullptr ? nullptr : found->findChild<QPlainTextEdit*>(QStringLiteral("text"));
  ASSERT_NE(edit, nullptr) << page;
  edit->setPlainText(text);
}

bool ClickOk(QDialog& dialog) {
  for (QPushButton* button : dialog.findChildren<QPushButton*>())
    if (button->text() == "OK" && button->isVisible()) {
      button->click();
      break;
    }
  return dialog.result() == QDialog::Accepted;
}

// The print system's client keeps the server it found first for the thread until told to
// look again: one print system for the suite.
class NewApplicationTest : public morvprogtest::QuietDemoTest {
 protected:
  static void SetUpTestSuite() {
    if (!testsupport::PrivateCups::Installed()) return;
    cups_ = new testsupport::PrivateCups({"DEMO"});
    setenv("CUPS_SERVER", cups_->Socket().c_str(), 1);
    setenv("PRINTER", "DEMO", 1);
    cupsSetServer(nullptr);
  }
  static void TearDownTestSuite() {
    unsetenv("CUPS_SERVER");
    unsetenv("PRINTER");
    cupsSetServer(nullptr);
    delete cups_;
    cups_ = nullptr;
  }

  NewApplicationTest() {
    EXPECT_TRUE(platform::Profile(morvprog::kProfileKey).WriteString("MORV", "DocTypes", "FR,BR,MS,DB"));
  }

  // A menu entry as a person chooses it: it must be there and enabled.
  void Choose(int id) {
    QAction* entry = MenuEntry(*program_->Frame()->menuBar(), id);
    ASSERT_NE(entry, nullptr) << "no entry " << id;
    ASSERT_TRUE(entry->isEnabled()) << "entry " << id << " is disabled";
    entry->trigger();
  }
  // The next dialog the designer runs is filled and confirmed by fill.
  void Answer(std::function<void(QDialog&)> fill) {
    surface_.onDialog = [fill](QDialog& dialog) {
      dialog.show();
      fill(dialog);
      return ClickOk(dialog);
    };
  }
  // "Datei", "Neu" with the kind chosen by its name.
  morvprog::DocWindow* NewDocument(const char* kind) {
    const std::size_t before = program_->Documents().size();
    surface_.onDialog = [kind](QDialog& dialog) {
      auto* chooser = dynamic_cast<QInputDialog*>(&dialog);
      if (chooser == nullptr) return false;
      chooser->setTextValue(QString::fromUtf8(kind));
      return true;
    };
    Choose(morvprog::kCmdFileNew);
    if (program_->Documents().size() != before + 1) return nullptr;
    return program_->ActiveDocument();
  }
  // "Datei", "Speichern unter" into the form folder.
  void SaveAs(const std::string& name) {
    surface_.saveFile = Form(name);
    // The generation behind the save reports its errors in a dialog: there must be none.
    surface_.onDialog = [name](QDialog& dialog) {
      QStringList texts;
      for (QPlainTextEdit* text : dialog.findChildren<QPlainTextEdit*>()) texts << text->toPlainText();
      for (QLineEdit* text : dialog.findChildren<QLineEdit*>()) texts << text->text();
      ADD_FAILURE() << "saving " << name << ": " << dialog.windowTitle().toStdString() << ": "
                    << texts.join("|").toStdString();
      return false;
    };
    Choose(morvprog::kCmdFileSaveAs);
    EXPECT_TRUE(fs::exists(Form(name))) << name;
    EXPECT_TRUE(surface_.errors.empty()) << surface_.errors.front();
  }

  // "Anwendung neu zuordnen" with the new table chosen in the definition chooser.
  void AssignApplication() {
    surface_.onDialog = [](QDialog& dialog) {
      if (dynamic_cast<CDBDApps*>(&dialog) == nullptr) return false;
      dialog.show();
      auto* list = dialog.findChild<QListWidget*>();
      if (list == nullptr) return false;
      for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().startsWith("ta", Qt::CaseInsensitive)) list->setCurrentRow(i);
      return ClickOk(dialog);
    };
    Choose(32881);
  }
  // "Neue Gruppe" with the group chosen by its name.
  CPrintGroup* NewGroup(morvui::CMorvView& view, const char* name) {
    QStringList offered;
    surface_.onDialog = [&](QDialog& dialog) {
      dialog.show();
      auto* list = dialog.findChild<QListWidget*>();
      if (list == nullptr) return false;
      for (int i = 0; i < list->count(); ++i) {
        offered << list->item(i)->text();
        if (list->item(i)->text() == QString::fromUtf8(name)) list->setCurrentRow(i);
      }
      return ClickOk(dialog);
    };
    Choose(32771);
    EXPECT_TRUE(offered.contains(QString::fromUtf8(name))) << name << " not among " << offered.join("|").toStdString();
    CPrintGroup* group = view.Canvas().CurrentGroup();
    EXPECT_NE(group, nullptr) << "no group " << name << " among " << offered.join("|").toStdString();
    return group;
  }
  // An insert command whose item's sheet names the table field, placed with a click at
  // (x, y) thousandths of an inch from the group's upper left corner.
  CString Insert(morvui::CMorvView& view, CPrintGroup& group, int id, const char* reference, int x, int y) {
    const std::size_t before = group.GetItemList().size();
    Answer([reference](QDialog& sheet) {
      if (reference != nullptr) SetText(sheet, "reference", reference);
    });
    Choose(id);
    EXPECT_EQ(view.Mode(), morvui::kModeNewItem) << "command " << id << " dialogs " << surface_.dialogs.back();
    ClickAt(view, group, x, y);
    EXPECT_EQ(group.GetItemList().size(), before + 1) << "command " << id;
    return group.GetItemList().size() == before + 1 ? group.GetItemList().back()->GetSymbol() : CString();
  }
  void ClickAt(morvui::CMorvView& view, CPrintGroup& group, int x, int y) {
    const CPoint at{group.Frame().GetLeft() + x, group.GetBottom() - y};
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.ToDevice(at));
  }
  // Text mode, a click at (x, y), the texts typed one below the other, each ended with
  // Enter.
  void TypeText(morvui::CMorvView& view, CPrintGroup& group, std::initializer_list<const char*> texts, int x, int y) {
    Choose(32787);  // "Ansicht", "Textmodus"
    ClickAt(view, group, x, y);
    for (const char* text : texts) TypeLine(view, group, text);
    Choose(32788);  // "Auswahlmodus"
  }
  void TypeLine(morvui::CMorvView& view, CPrintGroup& group, const char* text) {
    const std::size_t before = group.GetItemList().size();
    QTest::keyClick(view.viewport(), text[0]);
    ASSERT_NE(view.Editor(), nullptr);
    QTest::keyClicks(view.Editor(), QString::fromUtf8(text + 1));
    QTest::keyClick(view.Editor(), Qt::Key_Return);
    EXPECT_EQ(group.GetItemList().size(), before + 1) << text;
  }

  void DesignTable();
  void DesignMask();
  void DesignForm();
  void DesignInfoList();

  void UseTheApplication(CMainFrame& frame);

  static testsupport::PrivateCups* cups_;
  morvprog::CMorvProgram* program_ = nullptr;
  // The symbols of the mask's items by their table field.
  std::map<std::string, CString> maskSymbols_;
};

testsupport::PrivateCups* NewApplicationTest::cups_ = nullptr;

// The table "TA": a number as its key, a name and a date; registered as the application
// "Testanwendung".
void NewApplicationTest::DesignTable() {
  auto* window = dynamic_cast<morvprog::GridWindow*>(NewDocument("Anwendung"));
  ASSERT_NE(window, nullptr);
  morvui::CMorvTblView& view = *window->Views().front();
  struct Field {
    const char* label;
    const char* symbol;
    const char* type;
    const char* length;
  };
  const Field fields[] = {{"Nummer", "tanr", "Numerisch-0 Nachkomma", "6"},
                          {"Name", "taname", "Text", "30"},
                          {"Datum", "tadatum", "Datum", "10"}};
  int row = 0;
  for (const Field& field : fields) {
    view.Grid()->UnSelectAll();
    Choose(32804);  // "Einfügen", "Datenfeld"
    ASSERT_EQ(view.Grid()->GetItemCount(), row + 1);
    view.Grid()->SelectRow(row);
    Answer([&field](QDialog& sheet) {
      SetText(sheet, "symbol", field.symbol);
      ChooseItem(sheet, "type", QString::fromUtf8(field.type));
      SetText(sheet, "length", field.length);
      SetText(sheet, "label", QString::fromUtf8(field.label));
    });
    Choose(32795);  // "Bearbeiten", "Eigenschaften"
    ++row;
  }
  Answer([](QDialog& sheet) {
    SetText(sheet, "title", "Testanwendung");
    SetText(sheet, "shortName", "ta");
    SetText(sheet, "tableName", "ta");
    SetText(sheet, "tables", "ta");  // the application's tables: its own
    ChooseItem(sheet, "fileType", "Random");
    SetText(sheet, "keys", "tanr,I");
    SetPageText(sheet, "CRegisterProps", QString::fromUtf8("1,TA,,1,Testanwendung,,Neue Anwendung,0,0"));
  });
  Choose(32799);  // "Dokument", "Eigenschaften"
  auto& doc = dynamic_cast<CMorvDBDoc&>(window->Document());
  EXPECT_EQ(doc.GetShortName(), CString("ta"));
  EXPECT_EQ(doc.FieldCount(), 3);
  SaveAs("TA.DB");
}

// The mask "TA.ms": one group with an edit field, a data field, a combo box, a date
// field, a button and a text.
void NewApplicationTest::DesignMask() {
  auto* window = dynamic_cast<morvprog::LayoutWindow*>(NewDocument("Bildschirmmaske"));
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->Canvas(), nullptr);
  morvui::CMorvView& view = *window->Canvas();
  AssignApplication();
  EXPECT_EQ(window->Document().GetShortName(), CString("ta"));
  CPrintGroup* page = NewGroup(view, "Bildschirmseite");
  ASSERT_NE(page, nullptr);
  // A new group is one line high: the items stand side by side.
  TypeText(view, *page, {"Nummer"}, 200, 100);
  maskSymbols_["tanr"] = Insert(view, *page, 32809, "tanr", 1200, 100);     // "Eingabefeld"
  maskSymbols_["taname"] = Insert(view, *page, 32778, "taname", 2200, 100);  // "Combobox"
  Insert(view, *page, 32826, "tadatum", 4200, 100);  // "Datumsfeld"
  Insert(view, *page, 32804, "taname", 5200, 100);   // "Datenfeld"
  Insert(view, *page, 32819, nullptr, 6400, 100);    // "Button"
  SaveAs("TA.ms");
}

// The form "TA.FR": a head group with a text, a line and two fields.
void NewApplicationTest::DesignForm() {
  auto* window = dynamic_cast<morvprog::LayoutWindow*>(NewDocument("Formular"));
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->Canvas(), nullptr);
  morvui::CMorvView& view = *window->Canvas();
  AssignApplication();
  CPrintGroup* head = NewGroup(view, "Formularkopf");
  ASSERT_NE(head, nullptr);
  // With the grid shown (as a new form starts) each committed text moves the insertion
  // point a line down; below the group's lower edge that grows the group.
  ASSERT_TRUE(window->Document().IsGridShown());
  TypeText(view, *head, {"Testbeleg", "Beleg:"}, 200, 80);
  Insert(view, *head, 32804, "tanr", 1500, 250);
  Insert(view, *head, 32804, "taname", 3000, 250);
  const std::size_t before = head->GetItemList().size();
  Choose(32791);  // "Ansicht", "Linien"
  const CPoint from{head->Frame().GetLeft() + 1500, head->GetBottom() - 163};
  const CPoint to{head->Frame().GetLeft() + 6000, head->GetBottom() - 163};
  QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.ToDevice(from));
  QTest::mouseMove(view.viewport(), view.ToDevice(to));
  QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.ToDevice(to));
  EXPECT_EQ(head->GetItemList().size(), before + 1) << "no line";
  Choose(32788);
  // The form prints the application's record (sub-job 33) with the parameters "TESTDRUCK".
  Answer([](QDialog& sheet) {
    SetPageText(sheet, "CRegisterProps", QString::fromUtf8("2,TA,TA.FR,33,Testbeleg drucken,TESTDRUCK,,0,0"));
  });
  Choose(32799);  // "Dokument", "Eigenschaften"
  SaveAs("TA.FR");
  Screenshot(*program_->Frame(), "morv_new_application_form");
}

// The info list "TA.BR": the columns number and name.
void NewApplicationTest::DesignInfoList() {
  auto* window = dynamic_cast<morvprog::LayoutWindow*>(NewDocument("Infoliste"));
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->InfoView(), nullptr);
  AssignApplication();
  for (const char* reference : {"tanr", "taname"}) {
    Answer([reference](QDialog& sheet) { SetText(sheet, "reference", reference); });
    Choose(32804);  // "Einfügen", "Datenfeld"
  }
  EXPECT_EQ(window->InfoView()->Grid().GetColumnCount(), 2);
  SaveAs("TA.BR");
}

// Closes the frame however the steps end, so that the program's loop ends.
struct CloseAtEnd {
  CMainFrame& frame;
  QVTVerw* verw = nullptr;
  ~CloseAtEnd() {
    if (verw != nullptr) {
      verw->State().SetChanged(false);
      verw->Closing().SetConfirmed(true);
    }
    frame.close();
  }
};

// "Testanwendung" from the navigation pane: record 17 typed in, entered with its name,
// saved and printed with "DRUCK".
void NewApplicationTest::UseTheApplication(CMainFrame& frame) {
  CloseAtEnd closing{frame};
  {
    // The print parameters the registered form names: into a PDF file.
    QVTMask forms(0, nullptr);
    forms.Open("FO", "", false);
    forms.Invalidate();
    *forms.FieldLink("foname") = "TESTDRUCK";
    *forms.FieldLink("fodatei") = "TEST.PDF";
    *forms.FieldLink("foppon") = "0";
    forms.Write();
  }
  if (frame.Navi() == nullptr) frame.ExecuteCommand(mainframe::kCmdViewNavi);
  ASSERT_NE(frame.Navi(), nullptr);
  auto& tree = frame.Navi()->Tree();
  QTreeWidgetItem* entry = nullptr;
  QStringList offered;
  for (int i = 0; i < tree.topLevelItemCount(); ++i) {
    offered << tree.topLevelItem(i)->text(0);
    if (tree.topLevelItem(i)->text(0) == QStringLiteral("Testanwendung")) entry = tree.topLevelItem(i);
  }
  ASSERT_NE(entry, nullptr) << offered.join("|").toStdString();
  frame.runEntry(*tree.EntryToRun(entry));
  AppWindow* window = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    for (QMdiSubWindow* sub : frame.Area().subWindowList())
      if (auto* found = dynamic_cast<AppWindow*>(sub); found != nullptr && found->isVisible()) window = found;
    return window != nullptr;
  }));
  auto* verw = dynamic_cast<QVTVerw*>(window->GetApp()->Running());
  auto* controls = dynamic_cast<WindowPageControls*>(window->Controls());
  ASSERT_NE(verw, nullptr);
  ASSERT_NE(controls, nullptr);
  closing.verw = verw;
  const auto idle = [&] { return WaitFor([&] { return window->GetPendingCount() == 0; }); };
  ASSERT_TRUE(WaitFor([&] { return verw->State().Mode() == verwmode::kKeyEntry; }));
  ASSERT_TRUE(idle());
  ASSERT_TRUE(WaitFor([&] { return controls->Page() != nullptr; })) << "the mask shows no page";
  auto* number = dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf(maskSymbols_["tanr"].c_str()));
  auto* name = dynamic_cast<QVTFieldComboBox*>(controls->Page()->ControlOf(maskSymbols_["taname"].c_str()));
  ASSERT_NE(number, nullptr);
  ASSERT_NE(name, nullptr);
  const auto click = [&](const char* label) {
    ASSERT_TRUE(idle());
    const int button = programtest::ButtonOf(*window->FKeys(), label);
    ASSERT_NE(button, 0) << label;
    QTest::mouseClick(window->FKeys()->Button(button), Qt::LeftButton);
  };
  ASSERT_TRUE(WaitFor([&] {
    frame.activateWindow();
    frame.Area().setActiveSubWindow(window);
    number->setFocus();
    return number->hasFocus();
  }));
  QTest::keyClicks(number, "17");
  ASSERT_TRUE(idle());
  QTest::keyClick(number, Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return verw->Record().status == 1; }));
  click("ERFA.");
  ASSERT_TRUE(WaitFor([&] { return verw->State().Mode() == verwmode::kDataEntry; }));
  ASSERT_TRUE(idle());
  QApplication::processEvents();
  name->setFocus();
  if (name->isEditable()) {
    QTest::keyClicks(name->lineEdit(), "Meier");
  } else {
    name->setEditText("Meier");
  }
  click("SPEIC");
  ASSERT_TRUE(WaitFor([&] { return verw->State().Mode() == verwmode::kKeyEntry && verw->Record().status == 2; }));
  ASSERT_TRUE(idle());
  // Stored: after Escape emptied the fields the number finds the record again.
  QTest::keyClick(number, Qt::Key_Escape);
  ASSERT_TRUE(WaitFor([&] { return verw->Record().status == 0; }));
  ASSERT_TRUE(idle());
  number->setFocus();
  QTest::keyClicks(number, "17");
  ASSERT_TRUE(idle());
  QTest::keyClick(number, Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return verw->Record().status == 2; })) << "record 17 was not stored";
  ASSERT_TRUE(idle());
  click("DRUCK");
  const fs::path pdf = fs::path(Folder()) / "Mandant0" / "TEST.PDF";
  ASSERT_TRUE(WaitFor([&] { return fs::exists(pdf) && fs::file_size(pdf) > 0; })) << "the form wrote no file";
  const std::string printed = testsupport::PdfText(pdf);
  EXPECT_NE(printed.find("Testbeleg"), std::string::npos) << printed;
  EXPECT_NE(printed.find("17"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Meier"), std::string::npos) << printed;
}

TEST_F(NewApplicationTest, ADesignedApplicationStoresAndPrintsARecordInTheRuntimeProgram) {
  morvprog::RunDesigner({"morv"}, surface_, [&](morvprog::CMorvProgram& program) {
    program_ = &program;
    DesignTable();
    DesignMask();
    DesignForm();
    DesignInfoList();
    return 0;
  });
  program_ = nullptr;
  ASSERT_FALSE(HasFailure());
  if (cups_ == nullptr || !cups_->IsUp()) GTEST_SKIP() << "no CUPS server to print the record";
  if (!testsupport::HavePdfToText()) GTEST_SKIP() << "poppler-utils missing";
  const programtest::ProgramRun run =
      programtest::RunAsDemo("/D:" + Folder(), [this](CMainFrame& frame) { UseTheApplication(frame); });
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.loggedOn);
  EXPECT_TRUE(run.used);
}

}  // namespace
}  // namespace newapptest
