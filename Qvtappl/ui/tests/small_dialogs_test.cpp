// The list, text-file and command-line dialogs, and field names turned into numbers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <map>

#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/ui/small_dialogs.h"
#include "Qvtappl/ui/symbol_text.h"
#include "platform/window/ids.h"
#include "platform/window/testing/gui_app.h"
#include "testsupport/child_process.h"

namespace {

// Widgets and font metrics need a running QApplication, so it is ensured before each test body.
class SmallDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override { qvtwin::testing::EnsureGuiApplication(); }
};

TEST_F(SmallDialogsTest, ListDialogSizesItselfToItsLines) {
  const QFontMetrics metrics(QApplication::font());
  struct Case {
    int lines;
    int line_length;
    int visible;
    int width_chars;
  };
  // The list is as high as its lines plus one, with at most 15 lines counted, and as wide as its
  // longest line, but at least 24 times an X. So 40 lines of 5 characters give 16 line heights and
  // 24 X, and 2 lines of 30 give 3 line heights and 30 X.
  const Case cases[] = {{3, 5, 3, 24}, {40, 5, 15, 24}, {2, 30, 2, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    CListboxDlg dialog;
    // Line i consists of one letter, 'a' for 0 and 'b' for 1, so the selected text tells which
    // line was taken.
    for (int i = 0; i < c.lines; ++i) dialog.AddString(std::string(static_cast<std::size_t>(c.line_length), 'a' + i % 26));
    dialog.SetTitle("Drucker w\xE4hlen");
    dialog.SetDefault(1);
    QSize list_size;
    qvtwin::AnswerNextModal([&](QDialog& shown) {
      // The size is read while the dialog is open and copied out, to be compared after DoModal has
      // returned.
      list_size = qvtwin::FindControl(&shown, 1001)->size();
      EXPECT_EQ(shown.windowTitle(), QString::fromUtf8("Drucker wählen"));
      qvtwin::ClickControl(&shown, qvtwin::kIdOk);
    });
    EXPECT_EQ(dialog.DoModal(), qvtwin::kIdOk);
    EXPECT_EQ(list_size.height(), metrics.lineSpacing() * (c.visible + 1));
    EXPECT_EQ(list_size.width(), metrics.horizontalAdvance(QString(c.width_chars, 'X')));
    // OK without touching the list returns the default, index 1 counted from 0.
    EXPECT_EQ(dialog.GetSelected(), 1);
    EXPECT_EQ(dialog.GetSelectedString(), std::string(static_cast<std::size_t>(c.line_length), 'b'));
  }
}

TEST_F(SmallDialogsTest, TextDialogCreatesAMissingFileAndRewritesAnExistingOne) {
  testsupport::TempDir dir;
  const std::string path = dir.File("NOTIZ.TXT");
  // A start value other than empty, so that the empty text expected below proves the dialog was
  // really opened and read.
  std::string shown = "unset";
  {
    CTextboxDlg dialog(path, "", nullptr);
    qvtwin::AnswerNextModal([&](QDialog& box) {
      auto* edit = qvtwin::FindControlAs<QPlainTextEdit>(&box, 1001);
      shown = edit->toPlainText().toStdString();
      // With an empty title the dialog shows the file's path instead.
      EXPECT_EQ(box.windowTitle().toStdString(), path);
      edit->setPlainText(QString::fromUtf8("Zeile 1\nZeile ä"));
      qvtwin::ClickControl(&box, qvtwin::kIdOk);
    });
    EXPECT_EQ(dialog.DoModal(), qvtwin::kIdOk);
  }
  EXPECT_EQ(shown, "");
  // The file gets CR LF between lines, none after the last, and one byte E4 for the umlaut,
  // although the edit field held a bare line feed and Unicode text.
  EXPECT_EQ(testsupport::ReadWholeFile(path), "Zeile 1\r\nZeile \xE4");
  {
    CTextboxDlg dialog(path, "Notiz", nullptr);
    qvtwin::AnswerNextModal([&](QDialog& box) {
      shown = qvtwin::FindControlAs<QPlainTextEdit>(&box, 1001)->toPlainText().toStdString();
      for (int id : {qvtwin::kIdOk, qvtwin::kIdCancel}) {  // natural width, not stretched
        QWidget* button = qvtwin::FindControl(&box, id);
        EXPECT_LE(button->width(), button->sizeHint().width() + 2) << id;
      }
      qvtwin::ClickControl(&box, qvtwin::kIdOk);
    });
    dialog.DoModal();
  }
  // Reading turns both back: CR LF becomes a single line feed and the byte E4 the umlaut, so
  // writing and reading agree.
  EXPECT_EQ(shown, "Zeile 1\nZeile ä");
}

TEST_F(SmallDialogsTest, CommandLineDialogTakesTheEnteredLine) {
  CCmdLineDlg dialog;
  qvtwin::AnswerNextModal([](QDialog& box) {
    // The line is put into the edit field, not into command_line, so the test proves that OK
    // carries it over.
    qvtwin::FindControlAs<QLineEdit>(&box, 1010)->setText("lp -d kasse rechnung.txt");
    qvtwin::ClickControl(&box, qvtwin::kIdOk);
  });
  EXPECT_EQ(dialog.DoModal(), qvtwin::kIdOk);
  EXPECT_EQ(dialog.command_line, "lp -d kasse rechnung.txt");
}

// Three fields of masks with their global numbers, and one program global.
class KnownFields : public DocApplication {
 public:
  DVDBServer* FindFileServer(const CString&) override { return nullptr; }
  AppSymbol FindSymbol(const CString& name, std::int32_t) override {
    // A program global is told from a field by its null second pointer and the two -1 values; a
    // field gives its DField in both places.
    if (name == "wert") return {&global_, nullptr, -1, -1};
    auto it = fields_.find(name);
    if (it == fields_.end()) return {};
    return {&it->second.first, &it->second.first, 1, 1};
  }
  FieldMask* MaskAtPlace(std::int32_t) override { return nullptr; }
  std::int32_t GetFieldsNumber(const DField& field) override {
    // Looks the field up by address, as the three default-built fields do not differ in value.
    // This works because FindSymbol hands out pointers into the same map, whose entries do not
    // move.
    for (const auto& [name, entry] : fields_)
      if (&entry.first == &field) return entry.second;
    return -1;
  }

 private:
  std::map<std::string, std::pair<DField, int>> fields_ = {
      {"kunr", {DField(), 12}}, {"kuname", {DField(), 7}}, {"art1", {DField(), 305}}};
  DBFieldBase global_;
};

TEST(SymbolText, KnownLowerCaseNamesBecomeFieldNumbers) {
  KnownFields app;
  struct Case {
    std::string in;
    std::string out;
  };
  // A name is read whole before it is looked up: "art12" is unknown and stays, though "art1" is a
  // field. The last input needs its length of 11, as 4 + 1 + 6 characters, because a plain literal
  // would end at the zero and the second name would be missing from the test.
  const Case cases[] = {
      {"kunr+kuname*2", "12+7*2"},
      {"wenn kunr > 0", "wenn 12 > 0"},  // "wenn" is no field and stays
      {"KUNR kuNAME", "KUNR kuNAME"},     // capitals are never touched
      {"art1,art12", "305,art12"},
      {"wert*kunr", "wert*12"},  // a program global has no field number
      {"", ""},
      {std::string("kunr\0kuname", 11), "12"},  // up to the first zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    std::string text = c.in;
    // The text is changed in place, and the result is 0 even when nothing was replaced.
    EXPECT_EQ(TranslateSymbolString(app, text), 0);
    EXPECT_EQ(text, c.out);
  }
  // The symbol is the leading run of lower-case letters and digits and has to begin with a letter.
  // "kunr2+1" gives "kunr2", ending at the plus sign, while a leading digit or capital gives an
  // empty string.
  EXPECT_EQ(ExtractSymbol("kunr2+1"), "kunr2");
  EXPECT_EQ(ExtractSymbol("2kunr"), "");
  EXPECT_EQ(ExtractSymbol("Kunr"), "");
}

}  // namespace
