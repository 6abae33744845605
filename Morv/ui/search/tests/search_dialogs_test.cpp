/*
 * Drives the document search dialog and the file search dialog against an in-memory host and a
 * profile in a temporary directory. Both dialogs keep their ticks and text in that profile, so a
 * test can store with one and read back with the other or straight from the file. The host hands
 * out bare widgets and records what it opened, asked and closed; the tests compare these lists
 * with the result rows, labels and button texts. A search runs inside OnStartStop, so its outcome
 * can be checked as soon as the call returns.
 */
#include "Morv/ui/search/search_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <cstdlib>
#include <map>
#include <set>

#include "Morv/ui/search/search_settings.h"
#include "platform/files/profile.h"
#include "platform/window/testing/gui_app.h"
#include "testsupport/child_process.h"

namespace morvui {
namespace {

// Documents are plain widgets; a file "hit*" has a hit, "bad*" cannot be read.
class FakeHost : public SearchHost {
 public:
  // Only looks up. A widget put into open by a test counts as already open and does not show up in
  // opened.
  QWidget* FindOpenDocument(const std::string& path) override {
    auto found = open.find(path);
    return found != open.end() ? found->second : nullptr;
  }
  QWidget* OpenDocument(const std::string& path) override {
    // rfind from position 0 tests the prefix alone: "bad.fr" matches, "a_bad.fr" would not. The
    // null return comes before the recording, so opened lists just the files that really got a
    // widget.
    if (path.rfind("bad", 0) == 0) return nullptr;
    opened.push_back(path);
    auto* doc = new QWidget;
    open[path] = doc;
    return doc;
  }
  // The flags are stored before the verdict, so after a search lastFlags holds those passed for
  // the last document asked, hit or not.
  bool AskFirstView(QWidget* document, CSearchDoc& settings) override {
    asked.push_back(document);
    lastFlags = settings.GetFlags();
    return document->objectName() == "hit" ||
           std::any_of(open.begin(), open.end(), [&](auto& e) { return e.second == document && e.first.rfind("hit", 0) == 0; });
  }
  // The path is copied into closed before its entry goes. Returning right after erase is needed,
  // because erase invalidates the iterator that the loop would advance.
  void CloseDocument(QWidget* document) override {
    for (auto it = open.begin(); it != open.end(); ++it) {
      if (it->second == document) {
        closed.push_back(it->first);
        delete it->second;
        open.erase(it);
        return;
      }
    }
  }
  std::vector<std::string> ProjectFiles() override { return project; }
  std::vector<std::string> ChooseFiles() override { return chosen; }

  std::map<std::string, QWidget*> open;
  std::vector<std::string> opened, closed, project, chosen;
  std::vector<QWidget*> asked;
  std::uint32_t lastFlags = 0;
};

class SearchTest : public ::testing::Test {
 protected:
  // Members are built before this body runs: profile_ already has its directory here, and the
  // application was obtained under the old environment.
  SearchTest() {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) saved_ = old;
    ::setenv("XDG_CONFIG_HOME", profile_.path().c_str(), 1);
  }
  // This body runs before profile_ is destroyed, so the variable stops naming the directory before
  // that object goes.
  ~SearchTest() override {
    if (saved_.empty()) {
      ::unsetenv("XDG_CONFIG_HOME");
    } else {
      ::setenv("XDG_CONFIG_HOME", saved_.c_str(), 1);
    }
  }
  // The default of -1 tells a missing entry from a stored 0, which would mean that no box was
  // ticked.
  static std::int32_t StoredFlags() { return platform::Profile("Q.V.T.-Software").GetInt("MORV", "SearchFlags", -1); }
  static std::vector<std::string> ResultTexts(CGlobalSearchDlg& dlg) {
    std::vector<std::string> texts;
    for (int i = 0; i < dlg.Results().count(); ++i) texts.push_back(dlg.Results().item(i)->text().toStdString());
    return texts;
  }

  QApplication* app_ = qvtwin::testing::EnsureGuiApplication();
  testsupport::TempDir profile_;
  std::string saved_;
  FakeHost host_;
};

TEST_F(SearchTest, WithoutProfileBothDialogsTickOnlySymbols) {
  CSearchDocDlg doc;
  CSearchDoc settings;
  doc.InitSearchDoc(settings);
  EXPECT_EQ(settings.GetFlags(), kSearchSymbols);
  EXPECT_TRUE(doc.Text().text().isEmpty());
  CGlobalSearchDlg global(host_);
  for (const SearchFlagBox& box : SearchFlagBoxes()) {
    // The document dialog is asked only for bits below 0x100; the boxes from 0x100 up are checked
    // in the file search dialog alone.
    if (box.bit < 0x100) {
      EXPECT_EQ(doc.Box(box.bit).isChecked(), box.bit == kSearchSymbols) << box.text;
    }
    EXPECT_EQ(global.Box(box.bit).isChecked(), box.bit == kSearchSymbols) << box.text;
  }
  EXPECT_EQ(global.CountLabel().text(), QString::fromUtf8("Keine Dateien ausgewählt"));
  qvtwin::testing::SaveScreenshot(doc, "morv_search_doc_dialog");
}

TEST_F(SearchTest, DocumentSearchKeepsTheFileSearchBitsInTheProfile) {
  {
    CGlobalSearchDlg global(host_);
    global.Box(kSearchRegistration).setChecked(true);
    global.Box(kSearchGlobals).setChecked(true);
    global.Text().setText("kunde");
    // One file is needed for the start to have an effect, as a start without files does nothing.
    // "a.fr" is no hit, which does not matter for the stored flags.
    host_.project = {"a.fr"};
    global.OnStartStop();
  }
  EXPECT_EQ(StoredFlags(), static_cast<std::int32_t>(kSearchSymbols | kSearchRegistration | kSearchGlobals));
  CSearchDocDlg doc;
  CSearchDoc settings;
  doc.InitSearchDoc(settings);
  EXPECT_EQ(doc.Text().text(), "kunde");
  EXPECT_EQ(doc.Text().selectedText(), "kunde");
  doc.Box(kSearchSymbols).setChecked(false);
  doc.Box(kSearchTexts).setChecked(true);
  doc.Text().setText(QString::fromUtf8("Größe"));
  doc.GetSearchDoc(settings);
  EXPECT_EQ(settings.GetFlags(), kSearchTexts);  // the dialog's own bits only
  // The dialog returns code page 1252 bytes: ö is F6 and ß is DF. The literal is split because the
  // e is a hex digit and would otherwise be read as part of the escape.
  EXPECT_EQ(settings.GetText(), "Gr\xF6\xDF" "e");
  EXPECT_EQ(StoredFlags(), static_cast<std::int32_t>(kSearchTexts | kSearchRegistration | kSearchGlobals));
}

TEST_F(SearchTest, OpenFilesStayOpenOpenedOnesCloseAndDamagedOnesAreNamed) {
  // Entered into the map by hand and never closed by the dialog, so the test deletes it itself at
  // the end.
  auto* already = new QWidget;
  host_.open["hit_open.fr"] = already;
  // One file for each outcome: open before with a hit, opened without a hit, unreadable, opened
  // with a hit. The miss leaves no row, so four files give three results, in the order of this
  // list.
  host_.project = {"hit_open.fr", "miss.fr", "bad.fr", "hit_new.br"};
  CGlobalSearchDlg dlg(host_);
  dlg.OnStartStop();
  EXPECT_EQ(dlg.CountLabel().text(), QString::fromUtf8("4 Dateien ausgewählt"));
  EXPECT_EQ(ResultTexts(dlg), (std::vector<std::string>{"hit_open.fr", "bad.fr (nicht durchsucht)", "hit_new.br"}));
  EXPECT_EQ(host_.opened, (std::vector<std::string>{"miss.fr", "hit_new.br"}));
  EXPECT_EQ(host_.closed, host_.opened);
  EXPECT_EQ(host_.open.size(), 1u);  // the one open before
  EXPECT_EQ(host_.lastFlags, kSearchSymbols);
  EXPECT_FALSE(dlg.IsSearching());
  EXPECT_EQ(dlg.StartButton().text(), "Suche starten");
  qvtwin::testing::SaveScreenshot(dlg, "morv_search_files_dialog");
  delete already;
}

TEST_F(SearchTest, StoppingKeepsTheHitsSoFarAndASecondOpeningHasNoSelection) {
  host_.project = {"hit1.fr", "hit2.fr", "hit3.fr"};
  CGlobalSearchDlg dlg(host_);
  std::vector<QString> buttonTexts;
  // Called while the search is running, so the click re-enters the dialog in the middle of
  // OnStartStop. It comes before hit3.fr is opened, hence two results and two opened documents.
  dlg.betweenFiles = [&](const std::string& path) {
    buttonTexts.push_back(dlg.StartButton().text());
    if (path == "hit3.fr") dlg.StartButton().click();  // "Suche anhalten"
  };
  dlg.OnStartStop();
  EXPECT_EQ(buttonTexts.front(), "Suche anhalten");
  EXPECT_EQ(ResultTexts(dlg), (std::vector<std::string>{"hit1.fr", "hit2.fr"}));
  EXPECT_EQ(host_.opened.size(), 2u);

  // The same dialog object is prepared again, and nothing of the first search's selection may be
  // left.
  dlg.Prepare();
  EXPECT_TRUE(dlg.Selection().empty());
  EXPECT_EQ(dlg.CountLabel().text(), QString::fromUtf8("Keine Dateien ausgewählt"));
  host_.chosen = {"x.fr"};
  dlg.OnChooseFiles();
  // A single file takes the singular "Datei", against "4 Dateien" in the test above.
  EXPECT_EQ(dlg.CountLabel().text(), QString::fromUtf8("1 Datei ausgewählt"));
  dlg.OnClearSelection();
  EXPECT_TRUE(dlg.Selection().empty());
  // With the selection cleared and the project empty, neither source has a file for the start.
  host_.project.clear();
  dlg.OnStartStop();  // nothing to search: nothing happens
  EXPECT_FALSE(dlg.IsSearching());
}

}  // namespace
}  // namespace morvui
