// The selection commands on a real canvas under offscreen Qt: the data type check's
// error lines and selection, the type name command's choice of items, both level
// commands, the default format's effect switches and stepping through search hits.
#include "Morv/ui/commands/selection_commands.h"
#include "Morv/ui/commands/selection_menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <array>
#include <memory>

#include "Morv/core/morv_app.h"
#include "Morv/core/morv_project.h"
#include "Morv/tests/morv_test_ui.h"
#include "Morv/ui/design_dialogs.h"
#include "Morv/ui/morv_view.h"
#include "Qvtappl/fields/search_doc.h"
#include "Qvtappl/forms/group_kinds.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/char_format.h"
#include "Qvtappl/print/print_data.h"
#include "Qvtappl/library/stored_classes.h"
#include "platform/window/testing/gui_app.h"

namespace {

// Runs commands on the canvas selection, the document's default format and the search hits, and
// reads the outcome from the items, the selection and the recorded messages. SetUp defines the
// data type BETRAG before the document is made, and shows a small window over a tall group so that
// there is room to scroll. Data adds items one below the other and returns pointers to objects the
// group owns. Tests mostly set the selection directly before a command; the type check and the hit
// stepper replace it with their own.
class SelectionCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtwin::testing::EnsureGuiApplication();
    app_.Project().SetTypeDefText("BETRAG 3,12\r\n");  // type 3, length 12
    app_.Project().ParseTypeDefs();
    doc_ = std::make_unique<CMorvDoc>(app_, MorvDocKind::kForm);
    doc_->OnNewDocument();
    doc_->SetShortName("kd");
    view_ = std::make_unique<morvui::CMorvView>(*doc_);
    view_->showMessage = [this](const CString& text) { messages_.push_back(text); };
    view_->openProperties = [this](CPrintItem* item) { opened_.push_back(item); };
    view_->resize(400, 300);
    view_->show();
    // A fatal failure in SetUp keeps the test body from running, so no test uses group_ while it
    // is still null.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
    group_ = &view_->Canvas().NewGroup(kGroupFree);
    // The group gets its height first, then the scroll sizes are brought up to date with it.
    view_->Canvas().MoveCursorTo(0, -40000, group_);
    view_->UpdateScrollSizes();
  }
  // A data item of the free group, one line below the previous one.
  CPrintData* Data(const char* symbol, const char* typeName, const char* reference = "") {
    auto data = std::make_unique<CPrintData>();
    data->SetSymbol(symbol);
    data->Binding().SetTypeName(typeName);
    data->Binding().SetReference(reference);
    // The number of items sets the row: the first item's upper edge lies 400 below the group's,
    // the second's 800. Each item is 200 high, which leaves a gap of 200.
    const std::int32_t top = group_->GetBottom() - 400 * static_cast<std::int32_t>(group_->GetItemList().size() + 1);
    data->Frame().SetRect({1000, top - 200, 3000, top});
    CPrintData* raw = data.get();
    group_->AddItem(std::move(data));
    return raw;
  }

  morvtest::RecordingUi ui_;
  CMorvApp app_{ui_};
  std::unique_ptr<CMorvDoc> doc_;
  std::unique_ptr<morvui::CMorvView> view_;
  CPrintGroup* group_ = nullptr;
  std::vector<CString> messages_;
  std::vector<CPrintItem*> opened_;
};

TEST_F(SelectionCommandsTest, DataTypeCheckCollectsErrorsAndSelectsFaultyItems) {
  CPrintData* noReference = Data("zzdata1", "$DEFAULT");
  // It has the same fault as zzdata1, but its condition excludes it, so it must be missing from
  // both the text and the selection.
  CPrintData* excluded = Data("zzdata2", "$DEFAULT");
  excluded->Access().SetConditionText("NIE_DEFINIERT");
  CPrintData* unknownType = Data("zzdata3", "XTYP", "kdnr");
  CPrintData* missingField = Data("zzdata4", "$DEFAULT", "nix");
  CPrintData* typed = Data("zzdata5", "BETRAG", "kdnr");
  Data("zzdata6", "");  // no type name: not checked

  const morvui::DataTypeCheck check = morvui::CheckDataTypes(*view_);
  EXPECT_EQ(check.errors, 3);
  // \xFC is the one-byte code of ü. A hex escape takes in all hex digits that follow and ends here
  // because r is none; before a letter from a to f the literal would have to be split.
  EXPECT_EQ(check.text,
            "zzdata1 - kein Verweis f\xFCr $DEFAULT\r\n"
            "zzdata3 - Datentyp nicht definiert : \"XTYP\"\r\n"
            "zzdata4 - \"nix\" nicht gefunden\r\n");
  EXPECT_EQ(view_->Canvas().Selection(), (std::vector<CPrintItem*>{noReference, unknownType, missingField}));
  // Being selected is recorded twice, in the canvas's list and on the item's frame, and both have
  // to agree.
  EXPECT_TRUE(noReference->Frame().IsSelected());
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], check.text);
  EXPECT_TRUE(excluded->Flags().Is(0x200)) << "excluded by its condition, and skipped";
  // The definition BETRAG 3,12 has been carried over into the item's value: length 12 and type 3.
  EXPECT_EQ(typed->GetValue().GetLa(), 12);
  EXPECT_EQ(typed->GetValue().GetTy(), 3);
  EXPECT_TRUE(doc_->IsModified()) << "a changed length marks the document";
}

TEST_F(SelectionCommandsTest, TypeNameGoesOnlyToUntypedItemsWithAReference) {
  CPrintData* typed = Data("zzdata1", "XTYP", "kdnr");
  CPrintData* noReference = Data("zzdata2", "");
  CPrintData* untyped = Data("zzdata3", "", "kdnr");
  // One item already has a type, one lacks a reference and one has a reference but no type. Just
  // the last may take the new name.
  view_->Canvas().Selection() = {typed, noReference, untyped};
  morvui::SetTypeName(*view_, "BETRAG");
  EXPECT_EQ(typed->Binding().GetTypeName(), "XTYP");
  EXPECT_EQ(noReference->Binding().GetTypeName(), "");
  EXPECT_EQ(untyped->Binding().GetTypeName(), "BETRAG");
  EXPECT_EQ(untyped->GetValue().GetLa(), 12) << "the check ran";
  // XTYP is not defined, so the selection of three gives way to that one item. zzdata2 still has
  // no type name and is not checked.
  EXPECT_EQ(view_->Canvas().Selection(), std::vector<CPrintItem*>{typed}) << "the check selects the faulty one";
}

TEST_F(SelectionCommandsTest, LevelCommandsSetTheirOwnLevel) {
  CPrintData* data = Data("zzdata1", "");
  view_->Canvas().Selection() = {data};
  // The two levels get different values, 7 and 3, so that a mix-up of the commands would show.
  morvui::SetChangeLevel(*view_, 7);
  EXPECT_EQ(data->Access().GetChangeLevel(), 7);
  EXPECT_EQ(data->Access().GetDisplayLevel(), 0) << "the change level command leaves the display level";
  morvui::SetDisplayLevel(*view_, 3);
  EXPECT_EQ(data->Access().GetDisplayLevel(), 3);
  EXPECT_EQ(data->Access().GetChangeLevel(), 7);
  EXPECT_TRUE(doc_->IsModified());
}

// The canvas's context-menu request shows menu 180; its value commands run behind their
// dialogs and take the entered values, a cancelled dialog changes nothing.
TEST_F(SelectionCommandsTest, TheSelectionMenuRunsItsCommandsBehindTheirDialogs) {
  // The reference is needed further down: the type name command passes over items without one.
  CPrintData* data = Data("zzdata1", "", "kdnr");
  // answer, ok and chosen are captured by reference, so changing them between requests steers the
  // callbacks.
  std::string answer;
  bool ok = true;
  std::vector<QString> dialogs;
  int chosen = 0;
  std::vector<QString> offered;
  // The first callback takes the place of running a dialog: it notes the title, enters the answer
  // and returns whether it was confirmed. The cast to a reference throws for a dialog that is no
  // CPromptDlg. The second takes the place of showing the menu: it notes the top-level texts and
  // picks the action whose object name is the chosen command number.
  morvui::ConnectSelectionMenu(
      *view_,
      [&](qvtwin::Dialog& dialog) {
        dialogs.push_back(dialog.windowTitle());
        dynamic_cast<morvui::CPromptDlg&>(dialog).SetValue(answer);
        return ok;
      },
      [&](QMenu& menu, QPoint) -> QAction* {
        offered.clear();
        QAction* found = nullptr;
        for (QAction* action : menu.actions()) {
          offered.push_back(action->text());
          if (action->objectName() == QString::number(chosen)) found = action;
        }
        return found;
      });
  const QPoint onItem = view_->mapToGlobal(view_->viewport()->mapTo(view_.get(), QPoint(0, 0)));
  // The selection is set anew for each request, because a command may change it, as the type name
  // command does through its check.
  auto request = [&](int command) {
    chosen = command;
    view_->Canvas().Selection() = {data};
    view_->openSelectionMenu(onItem);
  };
  answer = "7";
  request(243);
  EXPECT_EQ(data->Access().GetChangeLevel(), 7);
  EXPECT_EQ(data->Access().GetDisplayLevel(), 0);
  answer = "3";
  request(242);
  EXPECT_EQ(data->Access().GetDisplayLevel(), 3);
  answer = "BETRAG";
  request(32887);
  EXPECT_EQ(data->Binding().GetTypeName(), "BETRAG");
  // The cancelled dialog is still filled with NIE, so the unchanged condition shows that the
  // return value decides.
  ok = false;
  answer = "NIE";
  request(32873);
  EXPECT_EQ(data->Access().GetConditionText(), "");
  // offered is cleared whenever the menu is shown, so this is the menu of the last request. The
  // entries inside Konvertieren are absent because the callback walks the top level alone.
  EXPECT_EQ(offered,
            (std::vector<QString>{"&Ausschneiden", "&Kopieren", "Am &Raster ausrichten", QString::fromUtf8("&Löschen"),
                                  "&Zeichensatz anpassen", "Bedingung setzen", "Typname setzen",
                                  "Anzeigeebene setzen", QString::fromUtf8("Änderungsebene setzen"),
                                  "&Summe bilden", "E&xport", "Konvertieren", "&Eigenschaften"}));
  // One dialog for each of the four value commands so far, the cancelled one included.
  EXPECT_EQ(dialogs.size(), 4u);
  // ok is still false here, yet the item is opened: this entry does not depend on a confirmed
  // dialog.
  request(32795);
  EXPECT_EQ(opened_, std::vector<CPrintItem*>{data});
}

// The menu entry of the command, searched in submenus too; null when the menu has none.
QAction* Entry(QMenu& menu, int command) {
  for (QAction* action : menu.actions()) {
    // An entry is compared before its submenu is entered, so the first match in menu order wins.
    if (action->objectName() == QString::number(command)) return action;
    if (action->menu() != nullptr)
      if (QAction* inner = Entry(*action->menu(), command); inner != nullptr) return inner;
  }
  return nullptr;
}

TEST_F(SelectionCommandsTest, GridSumAndConversionEntriesApplyWhereTheyShould) {
  CPrintData* data = Data("zzbetrag", "");
  // The left edge 1013 lies off the grid, as does that of the text below; the check that aligning
  // moved it relies on this.
  data->Frame().SetRect({1013, group_->GetBottom() - 1207, 2999, group_->GetBottom() - 1411});
  CPrintText* text = nullptr;
  {
    auto made = std::make_unique<CPrintText>();
    made->SetSymbol("zztext1");
    made->Frame().SetRect({1013, group_->GetBottom() - 2207, 2999, group_->GetBottom() - 2411});
    text = made.get();
    group_->AddItem(std::move(made));
  }
  view_->Canvas().Selection() = {data, text};
  doc_->SetGridShown(false);
  auto menu = morvui::MakeSelectionMenu(*view_);
  EXPECT_FALSE(Entry(*menu, 32789)->isEnabled()) << "grid hidden";
  EXPECT_FALSE(Entry(*menu, 32807)->isEnabled()) << "two objects selected";
  EXPECT_FALSE(Entry(*menu, 32831)->isEnabled()) << "a form converts nothing";

  doc_->SetGridShown(true);
  // The menu is built again so that its entries reflect the grid just switched on.
  menu = morvui::MakeSelectionMenu(*view_);
  ASSERT_TRUE(Entry(*menu, 32789)->isEnabled());
  // The expected rectangle comes from the two steps the command has to match: the text's size is
  // calculated first, then the bounds are fitted to the grid.
  view_->Canvas().CalcSize(*text);
  CRect expected = text->Frame().GetBounds();
  doc_->GetGrid().SizeToGrid(expected);
  // Cleared so that the modified mark checked below stems from the command.
  doc_->SetModified(false);
  Entry(*menu, 32789)->trigger();
  const CRect snapped = text->Frame().GetBounds();
  EXPECT_EQ((std::array{snapped.left, snapped.top, snapped.right, snapped.bottom}),
            (std::array{expected.left, expected.top, expected.right, expected.bottom}));
  EXPECT_NE(snapped.left, 1013) << "moved onto a grid line";
  EXPECT_TRUE(doc_->IsModified());

  view_->Canvas().Selection() = {text};
  // The temporary menu lives to the end of the full expression, so the entry is still valid when
  // isEnabled is called.
  EXPECT_FALSE(Entry(*morvui::MakeSelectionMenu(*view_), 32807)->isEnabled()) << "no data item";
  view_->Canvas().Selection() = {data};
  menu = morvui::MakeSelectionMenu(*view_);
  ASSERT_TRUE(Entry(*menu, 32807)->isEnabled());
  // Triggering the entry switches the view into a placing mode, which is what the two checks below
  // look at.
  Entry(*menu, 32807)->trigger();
  EXPECT_EQ(view_->Mode(), morvui::kModeSumField);
  EXPECT_EQ(view_->Hover(), morvui::kHoverPlacing);
}

TEST_F(SelectionCommandsTest, SearchAndGenerationKeysBelongToTheCanvasOnly) {
  // A window like a designer frame: the canvas beside another editor with its own keys.
  QWidget frame;
  // The parent frame deletes its children. This canvas is a second view on the fixture's document.
  auto* canvas = new morvui::CMorvView(*doc_, &frame);
  auto* editor = new QPlainTextEdit(&frame);
  auto* layout = new QHBoxLayout(&frame);
  layout->addWidget(canvas);
  layout->addWidget(editor);
  int searched = 0;
  int stepped = 0;
  int generated = 0;
  // The callbacks are search, next hit and generation, in this order. The last one looks at the
  // selection because the type check has to have run by then.
  morvui::ConnectCanvasKeys(*canvas, {[&] { ++searched; }, [&] { ++stepped; },
                                      [&] {
                                        ++generated;
                                        EXPECT_EQ(canvas->Canvas().Selection().size(), 1u) << "checked first";
                                      }});
  std::vector<CString> shown;
  canvas->showMessage = [&shown](const CString& text) { shown.push_back(text); };
  CPrintData* faulty = Data("zzsumme", "$DEFAULT");
  frame.show();
  frame.activateWindow();
  // Shortcuts work in the active window, so no key is sent before the frame is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));

  editor->setFocus();
  QTest::keyClick(editor, Qt::Key_F, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_F3);
  QTest::keyClick(editor, Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(searched + stepped + generated, 0) << "the editor's keys stay the editor's";

  canvas->setFocus();
  QTest::keyClick(canvas, Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(searched, 1);
  // F3 is passed on once the document has hits. The search callback here just counts, so the test
  // runs the search on the document itself.
  QTest::keyClick(canvas, Qt::Key_F3);
  EXPECT_EQ(stepped, 0) << "no hits yet";
  ASSERT_EQ(doc_->Search(CSearchDoc(kSearchSymbols, "zzsumme")), 1);
  QTest::keyClick(canvas, Qt::Key_F3);
  EXPECT_EQ(stepped, 1);
  QTest::keyClick(canvas, Qt::Key_T, Qt::ControlModifier);
  // The check finds zzsumme faulty, as it has $DEFAULT but no reference, and generation goes ahead
  // all the same.
  EXPECT_EQ(generated, 1);
  EXPECT_EQ(canvas->Canvas().Selection(), std::vector<CPrintItem*>{faulty});
}

TEST_F(SelectionCommandsTest, EffectSwitchesToggleTheEffectAndNameItInTheMask) {
  for (std::uint32_t effect : {CFE_BOLD, CFE_ITALIC, CFE_UNDERLINE}) {
    SCOPED_TRACE(effect);
    CCharFormat& format = doc_->GetDefaultFormat();
    // For these three effects the CFE and CFM constants share their values, so effect picks the
    // bit in dwEffects and in dwMask alike. If bold is clear, before is 0, the first toggle sets
    // the bit and the second clears it again.
    const std::uint32_t before = format.dwEffects & effect;
    morvui::ToggleEffect(*doc_, effect);
    EXPECT_NE(format.dwEffects & effect, before);
    EXPECT_EQ(morvui::EffectChecked(*doc_, effect), before == 0);
    morvui::ToggleEffect(*doc_, effect);
    EXPECT_EQ(format.dwEffects & effect, before);
    EXPECT_NE(format.dwMask & effect, 0u);
  }
}

TEST_F(SelectionCommandsTest, FormatBarMergesOnlyTheNamedAttributes) {
  CCharFormat& defaults = doc_->GetDefaultFormat();
  defaults.dwMask = CFM_BOLD | CFM_SIZE;
  defaults.dwEffects = CFE_BOLD;
  defaults.yHeight = 240;
  // dwMask says which attributes count. This format names italic alone, so its unset bold bit must
  // not switch bold off; the masks are joined to bold, size and italic.
  CCharFormat carried;
  carried.dwMask = CFM_ITALIC;
  carried.dwEffects = CFE_ITALIC;
  EXPECT_EQ(morvui::FormatBarNotify(*view_, morvui::kFormatSet, carried), 1);
  EXPECT_EQ(defaults.dwMask, CFM_BOLD | CFM_SIZE | CFM_ITALIC);
  EXPECT_EQ(defaults.dwEffects, CFE_BOLD | CFE_ITALIC);
  EXPECT_EQ(defaults.yHeight, 240) << "a format that does not name the size leaves it";

  CCharFormat asked;
  // The get request works the other way round and fills the passed format from the defaults.
  EXPECT_EQ(morvui::FormatBarNotify(*view_, morvui::kFormatGet, asked), 1);
  EXPECT_EQ(asked.dwMask, defaults.dwMask);
  EXPECT_EQ(asked.yHeight, 240);
}

TEST_F(SelectionCommandsTest, F3AfterTheLastHitShowsTheFirst) {
  CPrintData* first = Data("zzkunde1", "");
  CPrintData* second = Data("zzkunde2", "");
  // Far down, so showing it scrolls.
  second->Frame().SetRect({1000, group_->GetBottom() - 30000, 3000, group_->GetBottom() - 29800});
  morvui::HitStepper stepper;
  // The term is part of both symbols, zzkunde1 and zzkunde2, so both are hits. The search has to
  // run before the stepper is asked for one.
  ASSERT_EQ(doc_->Search(CSearchDoc(kSearchSymbols, "zzkunde")), 2);
  ASSERT_TRUE(stepper.ShowFirst(*view_, "zzkunde"));
  EXPECT_EQ(view_->Canvas().Selection(), std::vector<CPrintItem*>{first});
  const int scrolled = view_->verticalScrollBar()->value();
  ASSERT_TRUE(stepper.ShowNext(*view_));
  EXPECT_EQ(view_->Canvas().Selection(), std::vector<CPrintItem*>{second});
  EXPECT_GT(view_->verticalScrollBar()->value(), scrolled) << "scrolled down to the hit";
  // The frame's top is its smaller y and thus the lower edge on screen. It has to lie within one
  // page of the viewport, which is stricter than having scrolled at all.
  const QPoint corner = view_->ToDevice(CPoint{second->Frame().GetLeft(), second->Frame().GetTop()});
  EXPECT_GE(corner.y(), 0);
  EXPECT_LE(corner.y(), view_->verticalScrollBar()->pageStep());
  ASSERT_TRUE(stepper.ShowNext(*view_));
  EXPECT_EQ(view_->Canvas().Selection(), std::vector<CPrintItem*>{first});
  EXPECT_FALSE(first->Frame().IsSelected() == 0);
  // The mark on the previous hit's frame has to go when the selection moves on.
  EXPECT_EQ(second->Frame().IsSelected(), 0);

  // A search without hits replaces the earlier two. ShowFirst then clears the selection and names
  // the term in its message, and ShowNext has nothing left to step to.
  ASSERT_EQ(doc_->Search(CSearchDoc(kSearchSymbols, "fehlt")), 0);
  EXPECT_FALSE(stepper.ShowFirst(*view_, "fehlt"));
  EXPECT_TRUE(view_->Canvas().Selection().empty());
  EXPECT_EQ(messages_.back(), "Der Begriff <fehlt> wurde nicht gefunden !");
  EXPECT_FALSE(stepper.ShowNext(*view_));
}

}  // namespace
