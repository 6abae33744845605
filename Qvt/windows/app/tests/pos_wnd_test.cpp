// The line-item window under offscreen Qt: beside the mask window, twelve rows painted
// from the published lines, hit tests, keys and scroll bar as commands, paste and the
// in-place editing of text lines. Screenshots go to screenshots/poswnd_*.png.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/field_codes.h"
#include "Qvt/app/lines/line_groups.h"
#include "Qvt/windows/app/field_button.h"
#include "Qvt/windows/app/field_combo.h"
#include "Qvt/windows/app/field_edit.h"
#include "Qvt/windows/app/pos_wnd.h"
#include "Qvt/windows/app/tests/field_fixture.h"
#include "Qvt/windows/app/tests/pos_lines_host.h"
#include "Qvt/frames/window_rect.h"
#include "Qvtappl/forms/group_kinds.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/print/print_font.h"
#include "platform/window/testing/gui_app.h"

namespace {

// The application object exists before the fixture's widgets.
struct GuiFirst {
  GuiFirst() { qvtwin::testing::EnsureGuiApplication(); }
};

class PosWindow : public ::testing::Test, private GuiFirst {
 protected:
  PosWindow() {
    area.resize(1100, 400);
    mask = area.addSubWindow(new QWidget);
    mask->setWindowTitle("Auftrag");
    mask->resize(400, 300);
    mask->show();
    area.show();
    parameters.lineFields = 3;
    editor = std::make_unique<PosLineEditor>(buffer, host, parameters);
    editor->EnterLineItems();
    window = QVTPosWnd::CreatePosWindow(area, *mask, editor->SharedView());
    // The window's commands go straight to the editor (the worker in the program).
    window->SetCommandSink([this](int command) { Dispatch(command); });
    window->SetPasteSink([this](const std::string& text) { editor->PasteLines(text); });
    window->SetTextSink([this](const std::string& text) { editor->SetFieldText(text); });
    window->SetGotoSink([this](int line) { editor->GoToLine(line); });
  }
  // The window goes before the editor whose view it reads.
  ~PosWindow() override { delete window; }
  void Dispatch(int command) {
    switch (editor->Mode()) {
      case verwmode::kLineField: editor->OnLineFieldCommand(command); break;
      case verwmode::kTextLine: editor->OnTextLineCommand(command); break;
      default: editor->OnLineCommand(command); break;
    }
  }
  void Settle() {
    QApplication::processEvents();
    QApplication::processEvents();
  }
  void Key(const std::string& key) {
    editor->KeyLine(key);
    while (editor->Mode() == verwmode::kLineField) editor->OnLineFieldCommand(shellcmd::kEnter);
  }
  void TextLine(const std::string& text) {
    editor->KeyLine("t");
    editor->SetFieldText(text);
    editor->OnTextLineCommand(shellcmd::kEnter);
  }
  QPoint RowPoint(int row) const { return {200, (row - 1) * poswnd::kRowHeight + 5}; }

  QMdiArea area;
  QMdiSubWindow* mask = nullptr;
  VectorLineBuffer buffer{40};
  PosTestHost host;
  PosLineParameters parameters;
  std::unique_ptr<PosLineEditor> editor;
  QVTPosWnd* window = nullptr;
};

TEST_F(PosWindow, OpensBesideTheMaskWindowWithTwelveRows) {
  Key("4711");
  Key("FREI");
  TextLine("Lieferung frei Haus");
  Key("0815");
  Settle();
  EXPECT_EQ(window->windowTitle(), "Auftrag - Positionen");
  EXPECT_EQ(area.activeSubWindow(), mask);
  EXPECT_GE(window->geometry().left(), mask->geometry().right());
  ASSERT_EQ(window->Shown().rows.size(), 12u);
  EXPECT_GE(window->Rows()->height(), 12 * poswnd::kRowHeight);
  EXPECT_EQ(window->Shown().rows[2]->Text(), "Lieferung frei Haus");
  EXPECT_EQ(window->Shown().currentRow, 5);
  EXPECT_EQ(window->LineAt(RowPoint(3)), 3);
  // Rows beyond the lines name no line, nor do points outside the rows.
  EXPECT_EQ(window->LineAt(RowPoint(5)), 0);
  EXPECT_EQ(window->LineAt(RowPoint(12)), 0);
  EXPECT_EQ(window->LineAt(QPoint(200, 13 * poswnd::kRowHeight)), 0);
  const QImage shot = qvtwin::testing::SaveScreenshot(area, "poswnd_document");
  EXPECT_TRUE(qvtwin::testing::HasContent(shot));
}

TEST_F(PosWindow, KeysAndScrollBarBecomeCommands) {
  for (int i = 0; i < 20; ++i) TextLine("Zeile " + std::to_string(i + 1));
  editor->OnTextLineCommand(shellcmd::kEscape);
  Settle();
  ASSERT_EQ(editor->CurrentLine(), 21);
  window->setFocus();
  QTest::keyClick(window, Qt::Key_Up);
  EXPECT_EQ(editor->CurrentLine(), 20);
  QTest::keyClick(window, Qt::Key_PageUp);
  Settle();
  EXPECT_EQ(window->Shown().firstLine, editor->CurrentLine());
  window->ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  Settle();
  EXPECT_EQ(window->ScrollBar()->value(), editor->CurrentLine());
  window->ScrollBar()->setSliderPosition(7);
  window->ScrollBar()->triggerAction(QAbstractSlider::SliderMove);
  EXPECT_EQ(editor->CurrentLine(), 7);
  // Insert in the key's editor inserts a line.
  Settle();
  ASSERT_NE(window->InPlaceEditor(), nullptr);
  const int lines = buffer.Count();
  QTest::keyClick(window->InPlaceEditor(), Qt::Key_Insert);
  EXPECT_EQ(buffer.Count(), lines + 1);
  // A click on a row makes its line current; a click beyond the lines does nothing.
  Settle();
  const int first = window->Shown().firstLine;
  QTest::mouseClick(window->Rows(), Qt::LeftButton, {}, RowPoint(2));
  EXPECT_EQ(editor->CurrentLine(), first + 1);
  const int current = editor->CurrentLine();
  QTest::mouseClick(window->Rows(), Qt::LeftButton, {}, QPoint(200, 13 * poswnd::kRowHeight));
  EXPECT_EQ(editor->CurrentLine(), current);
}

TEST_F(PosWindow, InPlaceEditingOfATextLine) {
  Key("4711");
  editor->KeyLine("T");
  Settle();
  QLineEdit* edit = window->InPlaceEditor();
  ASSERT_NE(edit, nullptr);
  QTest::keyClicks(edit, "Bitte # eintragen");
  EXPECT_EQ(editor->Edit().Text(), "Bitte # eintragen");
  qvtwin::testing::SaveScreenshot(area, "poswnd_inplace");
  QTest::keyClick(edit, Qt::Key_Return);
  QTest::keyClick(window->InPlaceEditor(), Qt::Key_Escape);
  Settle();
  // Back in line mode the editor waits for the next line's key.
  ASSERT_NE(window->InPlaceEditor(), nullptr);
  EXPECT_EQ(window->InPlaceEditor()->geometry().left(), 0);
  EXPECT_TRUE(window->InPlaceEditor()->text().isEmpty());
  ASSERT_EQ(buffer.Count(), 2);
  EXPECT_EQ(buffer.Read(2).Text(), "Bitte # eintragen");
}

TEST_F(PosWindow, PasteOfSeveralLinesGoesToTheLinesAndOneLineToTheEditor) {
  VectorLineBuffer small(5);
  delete window;
  editor = std::make_unique<PosLineEditor>(small, host, parameters);
  window = QVTPosWnd::CreatePosWindow(area, *mask, editor->SharedView());
  window->SetPasteSink([this](const std::string& text) { editor->PasteLines(text); });
  window->SetTextSink([this](const std::string& text) { editor->SetFieldText(text); });
  editor->EnterLineItems();
  small.Write(1, PosLine{poslines::kArticleLine, {"4711", "Schraube"}, {}, 0});
  small.Write(2, PosLine{poslines::kArticleLine, {"0815", "Mutter"}, {}, 0});
  editor->EnterLineItems();
  QApplication::clipboard()->setText("eins\r\nzwei\r\ndrei\r\nvier\r\nf\xC3\xBCnf");
  EXPECT_TRUE(window->CanPaste());
  window->Paste();
  EXPECT_EQ(small.Count(), 5);
  EXPECT_EQ(small.Read(5).Text(), "drei");
  EXPECT_EQ(std::count(host.messages.begin(), host.messages.end(), poslines::kMessageBufferFull), 1);
  // One line goes into the in-place editor of a text line.
  editor->GoToLine(3);
  editor->KeyLine("t");
  Settle();
  ASSERT_NE(window->InPlaceEditor(), nullptr);
  window->InPlaceEditor()->clear();
  QApplication::clipboard()->setText("Gr\xC3\xBC\xC3\x9F" "e");
  window->Paste();
  EXPECT_EQ(editor->Edit().Text(), "Gr\xFC\xDF" "e");
  EXPECT_EQ(small.Count(), 5);
  delete window;
  window = nullptr;
  editor.reset();
}

// A layout from the mask: a column per field under its title, the editor over the field
// being keyed, text lines across the text column.
TEST_F(PosWindow, ColumnsOfTheLayoutWithTheirTitles) {
  delete window;
  PosLineLayout layout;
  layout.columns = {{"Nr.", 0, 800}, {"Artikel", 800, 3000}, {"Betrag", 3800, 1500}};
  layout.text = {{}, 800, 4500};
  layout.hasTextGroup = true;
  layout.boxHeight = 300;
  host.head = {{0, 50, 1500, "Positionen"}, {3800, 50, 1500, "3"}};
  window = QVTPosWnd::CreatePosWindow(area, *mask, editor->SharedView(), layout);
  window->SetTextSink([this](const std::string& text) { editor->SetFieldText(text); });
  ASSERT_NE(window->Titles(), nullptr);
  ASSERT_EQ(window->Columns().size(), 3u);
  const int dpi = window->logicalDpiX();
  EXPECT_EQ(window->Columns()[1].left, MaskUnitsToPixels(800, dpi));
  EXPECT_EQ(window->Columns()[2].width, MaskUnitsToPixels(1500, dpi));
  EXPECT_EQ(window->Columns()[2].title, "Betrag");
  EXPECT_GE(window->width(), window->Columns()[2].left + window->Columns()[2].width);
  // The header groups' texts stand above the titles, as the worker published them.
  EXPECT_EQ(window->Titles()->height(), MaskUnitsToPixels(300, window->logicalDpiY()) + poswnd::kRowHeight);
  Key("4711");
  TextLine("Lieferung frei Haus");
  editor->KeyLine("0815");  // on to its fields: the name first
  editor->OnLineFieldCommand(shellcmd::kEnter);
  Settle();
  ASSERT_EQ(editor->CurrentField(), 2u);
  ASSERT_NE(window->InPlaceEditor(), nullptr);
  EXPECT_EQ(window->InPlaceEditor()->geometry().left(), window->Columns()[2].left);
  QTest::keyClicks(window->InPlaceEditor(), "7");
  EXPECT_EQ(editor->Edit().fields.at(2), "1007");  // the article's quantity and the digit typed
  ASSERT_EQ(window->Shown().head.size(), 2u);
  EXPECT_EQ(window->Shown().head[1].text, "3");
  EXPECT_TRUE(qvtwin::testing::HasContent(qvtwin::testing::SaveScreenshot(area, "poswnd_columns")));
  // A click on the name of the line being keyed takes the editing there; on its key not.
  window->SetFieldSink([this](int field) { editor->GoToField(static_cast<std::size_t>(field)); });
  const int rowY = (window->Shown().currentRow - 1) * poswnd::kRowHeight + 5;
  QTest::mouseClick(window->Rows(), Qt::LeftButton, {}, QPoint(window->Columns()[0].left + 5, rowY));
  EXPECT_EQ(editor->CurrentField(), 2u);
  QTest::mouseClick(window->Rows(), Qt::LeftButton, {}, QPoint(window->Columns()[1].left + 5, rowY));
  EXPECT_EQ(editor->CurrentField(), 1u);
  Settle();
  EXPECT_EQ(window->InPlaceEditor()->geometry().left(), window->Columns()[1].left);
}

// The line group's script: the name's list of two nuts.
constexpr char kLineProgram[] =
    "STRING zzname@ONFILL() { RETURN \"Mutter M4\" + CHR(13) + CHR(10) + \"Mutter M5\"; }\r\n";

// A line group as a designer lays it out in the mask document doc: the key in an edit
// field, the name in a combo box whose list the mask's script fills, the "delivered"
// mark in a check box; the text-line group with one edit field; the title group with the
// name's heading. The window's copies of them, bound to the document's program.
std::shared_ptr<PosLineGroups> DesignedGroups(QVTPrintDoc& doc) {
  auto font = [](CPrintFont& item) {
    CCharFormat& format = item.GetCharFormat();
    format.dwMask |= CFM_SIZE | CFM_FACE;
    format.yHeight = 160;  // 8 points
    format.SetFaceName("MS Sans Serif");
  };
  auto item = [&font](CPrintData* made, const char* symbol, std::int32_t left, std::int32_t right, std::int32_t length) {
    made->SetSymbol(symbol);
    made->GetValue().SetLaTy(length, 8);
    made->GetValue().Alloc();
    made->Frame().SetRect({left, -300, right, -100});
    made->Flags().SetFlag(kItemEditable);
    font(*made);
    return std::unique_ptr<CPrintItem>(made);
  };
  auto line = std::make_unique<CPrintGroup>();
  line->SetID(kGroupPositions);
  line->Frame().SetRect({0, -400, 6000, 0});
  line->AddItem(item(new CPrintEdit, "zzkey", 0, 800, 8));
  auto* name = new CPrintComboBox;
  name->Options().SetFirstSetting(5);
  line->AddItem(item(name, "zzname", 900, 3800, 20));
  auto* mark = new CPrintButton;
  mark->Options().SetStyle(kButtonCheckBox);
  line->AddItem(item(mark, "zzmark", 3900, 4300, 1));
  auto text = std::make_unique<CPrintGroup>();
  text->SetID(kGroupTextLine);
  text->Frame().SetRect({0, -800, 6000, -400});
  text->AddItem(item(new CPrintEdit, "zztext", 900, 5000, 40));
  // Over the columns: the title group's fixed text over the name.
  auto title = std::make_unique<CPrintGroup>();
  title->SetID(kGroupTitle);
  title->Frame().SetRect({0, -300, 6000, 0});
  auto* heading = new CPrintText;
  heading->SetText("Bezeichnung");
  heading->Frame().SetRect({900, -250, 3000, -50});
  font(*heading);
  title->AddItem(std::unique_ptr<CPrintItem>(heading));
  CPrintGroup* lines = line.get();
  CPrintGroup* texts = text.get();
  CPrintGroup* titles = title.get();
  doc.AddGroup(std::move(title));
  doc.AddGroup(std::move(line));
  doc.AddGroup(std::move(text));
  doc.Compilation().SetImage(CompileProgram(kLineProgram));
  doc.Compilation().SetCompiled(true);
  doc.Initialize(nullptr, "bk");
  auto groups = std::make_shared<PosLineGroups>();
  groups->title = CopyPosGroup(*titles);
  groups->line = CopyPosGroup(*lines);
  groups->text = CopyPosGroup(*texts);
  CopyControlFunctions(*lines, *groups->line);
  groups->columnItems = {0, 1, 2};
  groups->textItem = 0;
  groups->mask = &doc;
  groups->program = doc.GetMac();
  return groups;
}

// With the mask's groups every row is its line drawn by the line group (a text line by
// the text-line group), and the field being keyed gets the control of its item's kind,
// laid over the item in the current row; what the user does in it reaches the line.
TEST_F(PosWindow, RowsAreDrawnByTheGroupsAndFieldsHaveTheControlsOfTheirKind) {
  delete window;
  PosLineLayout layout;
  layout.columns = {{"", 0, 800}, {"", 900, 2900}, {"", 3900, 400}};
  layout.text = {{}, 900, 4100};
  layout.hasTextGroup = true;
  layout.rowHeight = 400;
  layout.headHeight = 300;
  QVTPrintDoc doc;
  layout.groups = DesignedGroups(doc);
  // The worker's look of a row: its fields as the items' values.
  host.looks = [](const PosLine& row) {
    PosGroupLook look;
    look.group = row.IsText() ? kGroupTextLine : kGroupPositions;
    const std::size_t items = row.IsText() ? 1 : 3;
    for (std::size_t i = 0; i < items; ++i) {
      const std::size_t field = row.IsText() ? 1 : i;
      const std::string value = field < row.fields.size() ? row.fields[field] : std::string();
      look.texts.push_back(value);
      look.values.push_back(value);
      look.shown.push_back(true);
    }
    return look;
  };
  window = QVTPosWnd::CreatePosWindow(area, *mask, editor->SharedView(), layout);
  window->SetCommandSink([this](int command) { Dispatch(command); });
  window->SetTextSink([this](const std::string& text) { editor->SetFieldText(text); });
  ASSERT_TRUE(window->DrawsGroups());
  const int rowHeight = MaskUnitsToPixels(400, window->logicalDpiY());
  EXPECT_EQ(window->RowHeight(), rowHeight);
  Key("4711");
  TextLine("Lieferung frei Haus");
  editor->KeyLine("0815");
  Settle();

  // The name: a combo box over the combo box item in the third row, its list filled by
  // the mask's script; typed text reaches the line, and so does an entry chosen, which
  // goes on to the next field.
  ASSERT_EQ(editor->CurrentField(), 1u);
  auto* combo = dynamic_cast<QVTFieldComboBox*>(window->LineControl());
  ASSERT_NE(combo, nullptr);
  EXPECT_GE(combo->geometry().top(), 2 * rowHeight);
  EXPECT_LT(combo->geometry().bottom(), 3 * rowHeight);
  EXPECT_EQ(combo->geometry().left(), MaskUnitsToPixels(900, window->logicalDpiX()));
  ASSERT_NE(window->InPlaceEditor(), nullptr);
  window->InPlaceEditor()->selectAll();
  QTest::keyClicks(window->InPlaceEditor(), "Mutter");
  EXPECT_EQ(editor->Edit().fields.at(1), "Mutter");
  QTest::keyClick(combo, Qt::Key_Down);  // fills and opens the list
  ASSERT_TRUE(combo->IsListOpen());
  ASSERT_EQ(combo->count(), 2);
  combo->view()->setCurrentIndex(combo->model()->index(1, 0));
  QTest::keyClick(combo->view(), Qt::Key_Return);
  Settle();
  EXPECT_EQ(editor->Edit().fields.at(1), "Mutter M5");
  // The mark: a check box; its click reaches the line.
  ASSERT_EQ(editor->CurrentField(), 2u);
  auto* box = dynamic_cast<QVTFieldButton*>(window->LineControl());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(window->InPlaceEditor(), nullptr);
  // The article's "100" shows checked; the click takes the mark off.
  EXPECT_EQ(box->State(), QVTFieldButton::kChecked);
  QTest::mouseClick(box, Qt::LeftButton);
  Settle();
  EXPECT_EQ(box->State(), QVTFieldButton::kUnchecked);
  EXPECT_EQ(QVTFieldButton::StateOfText(CString(editor->Edit().fields.at(2))), QVTFieldButton::kUnchecked)
      << editor->Edit().fields.at(2);
  window->setFocus();
  QTest::keyClick(window, Qt::Key_Return);
  Settle();
  ASSERT_EQ(editor->Mode(), verwmode::kLines);
  ASSERT_EQ(buffer.Count(), 3);
  EXPECT_EQ(buffer.Read(3).fields.at(1), "Mutter M5");

  // The rows: the key's edit field of the first line and the text line's edit field are
  // drawn with their values; a row without a line is empty.
  window->Rows()->repaint();
  const QImage rows = window->Rows()->grab().toImage();
  const int dpiX = window->logicalDpiX();
  const int dpiY = window->logicalDpiY();
  auto inkAt = [&](int row, std::int32_t left, std::int32_t right) {
    const QRect place(MaskUnitsToPixels(left, dpiX) + 2, (row - 1) * rowHeight + MaskUnitsToPixels(100, dpiY) + 2,
                      MaskUnitsToPixels(right - left, dpiX) - 4, MaskUnitsToPixels(200, dpiY) - 4);
    int ink = 0;
    for (int y = place.top(); y <= place.bottom(); ++y)
      for (int x = place.left(); x <= place.right(); ++x)
        if (qGray(rows.pixel(x, y)) < 110) ++ink;
    return ink;
  };
  EXPECT_GT(inkAt(1, 0, 800), 0) << "the key 4711";
  EXPECT_GT(inkAt(2, 900, 5000), 0) << "the text line";
  EXPECT_EQ(inkAt(6, 0, 800), 0);
  // The title group stands above the rows with its text over the name.
  ASSERT_NE(window->Titles(), nullptr);
  EXPECT_EQ(window->Titles()->height(), MaskUnitsToPixels(300, dpiY));
  const QImage titles = window->Titles()->grab().toImage();
  int titleInk = 0;
  for (int y = 0; y < titles.height(); ++y)
    for (int x = MaskUnitsToPixels(900, dpiX); x < std::min(titles.width(), MaskUnitsToPixels(3000, dpiX)); ++x)
      if (qGray(titles.pixel(x, y)) < 110) ++titleInk;
  EXPECT_GT(titleInk, 0) << "the title over the name";
  EXPECT_TRUE(qvtwin::testing::HasContent(qvtwin::testing::SaveScreenshot(area, "poswnd_groups")));

  // "T" edits a text line in text mode: F11 takes back what was typed since the text
  // line began, Enter keeps the text.
  editor->KeyLine("T");
  Settle();
  ASSERT_TRUE(window->InTextMode());
  ASSERT_NE(dynamic_cast<QVTFieldEdit*>(window->LineControl()), nullptr);
  QTest::keyClicks(window->InPlaceEditor(), "Zahlbar");
  QTest::keyClick(window->InPlaceEditor(), Qt::Key_F11);
  EXPECT_EQ(window->InPlaceEditor()->text(), QString());
  EXPECT_EQ(editor->Edit().Text(), "");
  EXPECT_EQ(editor->Mode(), verwmode::kTextLine);
  QTest::keyClicks(window->InPlaceEditor(), "Zahlbar sofort");
  QTest::keyClick(window->InPlaceEditor(), Qt::Key_Return);
  Settle();
  ASSERT_EQ(buffer.Count(), 4);
  EXPECT_EQ(buffer.Read(4).Text(), "Zahlbar sofort");
  QTest::keyClick(window->InPlaceEditor(), Qt::Key_Escape);
  Settle();
  EXPECT_FALSE(window->InTextMode());
  host.looks = nullptr;
  // The window goes before the document whose program its controls run.
  delete window;
  window = nullptr;
}

// A user closing the window in a line mode leaves the lines as Escape does; the close of
// the maintenance's end tells nobody.
TEST_F(PosWindow, AUsersCloseIsEscape) {
  std::vector<int> sent;
  window->SetCommandSink([&](int command) { sent.push_back(command); });
  Settle();
  QPointer<QVTPosWnd> watched(window);
  window->close();
  EXPECT_EQ(sent, std::vector<int>{shellcmd::kEscape});
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watched.isNull());
  window = QVTPosWnd::CreatePosWindow(area, *mask, editor->SharedView());
  window->SetCommandSink([&](int command) { sent.push_back(command); });
  watched = window;
  window->CloseForGood();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_TRUE(watched.isNull());
  window = nullptr;
}

}  // namespace
