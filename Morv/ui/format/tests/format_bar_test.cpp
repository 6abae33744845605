/*
 * Checks the size conversions on their own, then drives a real bar through a fake owner: a test
 * puts a format in view_, which the bar gets on kFormatGet, and reads back what the bar sent,
 * reported and complained about. Most steps call the bar's methods directly; the tests about focus
 * and keys activate a window first and wait until the focus has arrived. Two tests set a lazily
 * built combo box beside a plain editable one and demand the same behaviour. Font lists are filled
 * by hand where the outcome must not depend on the installed fonts.
 */
#include "Morv/ui/format/format_bar.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyleFactory>
#include <QTest>
#include <cstring>
#include <functional>
#include <utility>

#include "Morv/ui/format/size_text.h"
#include "platform/window/testing/gui_app.h"

namespace morvui {
namespace {

TEST(SizeText, TwipsAndTextsBothWays) {
  struct Case {
    const char* text;
    int twips;
  };
  // "10,5" fails because reading stops at the comma and leaves ",5" behind the number; "0.5" is
  // read as 10 twips without complaint, as the range is IsValidSize's business.
  const Case reads[] = {{"10.5", 210}, {"10", 200}, {" \t12 ", 240}, {"", kSizeEmpty},  {"  ", kSizeEmpty},
                        {"10,5", kSizeNotNumber}, {"10x", kSizeNotNumber}, {"abc", kSizeNotNumber},
                        {"-3", 0},   {"0.5", 10}};
  for (const Case& c : reads) EXPECT_EQ(TextToTwips(c.text), c.twips) << c.text;
  const Case shows[] = {{"10.5", 210}, {"10", 200}, {"", -1}, {"8", 160}, {"72", 1440}, {"0", 0}, {"10", 204}};
  for (const Case& c : shows) EXPECT_EQ(TwipsToText(c.twips), c.text) << c.twips;
  EXPECT_FALSE(IsValidSize(10));
  EXPECT_FALSE(IsValidSize(19));
  EXPECT_TRUE(IsValidSize(20));
  EXPECT_TRUE(IsValidSize(32760));
  EXPECT_FALSE(IsValidSize(32761));
}

// The bar with an owner that records what it is sent and answers get with a format.
class FormatBarTest : public ::testing::Test {
 protected:
  // The callback reads printer_ at each refill, so a test can flip the switch after the bar is
  // built.
  FormatBarTest() : bar_(nullptr, [this] { return printer_; }) {
    bar_.notify = [this](int code, CCharFormat* format) -> std::intptr_t {
      codes_.push_back(code);
      // Copied, because the pointer leads to a local variable of the bar's method and is dead once
      // that returns.
      if (code == kFormatSet) sent_.push_back(*format);
      if (code == kFormatGet) *format = view_;
      return 1;
    };
    bar_.showInfo = [this](const QString& text) { infos_.push_back(text); };
    bar_.show();
    // EXPECT and not ASSERT: the fatal form returns from the function, which a constructor does
    // not allow.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&bar_));
  }

  // Does what leaving the box would do, without needing a real focus change.
  void TypeSize(const QString& text) {
    bar_.SizeBox().setEditText(text);
    bar_.ApplySize();
  }

  // The order of the members matters: the application must exist before the bar, a widget, is
  // built, and the bar comes last so that the vectors its callbacks write to are destroyed after
  // it.
  QApplication* app_ = qvtwin::testing::EnsureGuiApplication();
  bool printer_ = false;
  CCharFormat view_;
  std::vector<int> codes_;
  std::vector<CCharFormat> sent_;
  std::vector<QString> infos_;
  CFormatBar bar_;
};

TEST_F(FormatBarTest, SizesApplyOrAreRefused) {
  struct Case {
    const char* typed;
    int sentTwips;  // 0: nothing sent
    const char* info;
  };
  // "0.5" is 10 twips, below the minimum of 20, and "1700" is 34000, above 32760; an empty box is
  // left without a message, since nothing typed means no change.
  const Case cases[] = {{"10.5", 210, nullptr},
                        {"10,5", 0, "Ungültige Zahl"},
                        {"0.5", 0, "Ungültige Fontgrösse"},
                        {"1700", 0, "Ungültige Fontgrösse"},
                        {"", 0, nullptr}};
  for (const Case& c : cases) {
    sent_.clear();
    infos_.clear();
    TypeSize(QString::fromUtf8(c.typed));
    if (c.sentTwips != 0) {
      ASSERT_EQ(sent_.size(), 1u) << c.typed;
      EXPECT_EQ(sent_[0].dwMask, CFM_SIZE);
      EXPECT_EQ(sent_[0].yHeight, c.sentTwips);
    } else {
      EXPECT_TRUE(sent_.empty()) << c.typed;
    }
    if (c.info != nullptr) {
      ASSERT_EQ(infos_.size(), 1u) << c.typed;
      EXPECT_EQ(infos_[0], QString::fromUtf8(c.info));
    } else {
      EXPECT_TRUE(infos_.empty()) << c.typed;
    }
  }
  // The view's size shown back.
  view_.dwMask = CFM_SIZE;
  view_.yHeight = 210;
  // With no face bits in the mask the font box is emptied, and only the size is taken over.
  bar_.SyncFromView();
  EXPECT_EQ(bar_.SizeBox().currentText(), "10.5");
  view_.yHeight = 200;
  bar_.SyncFromView();
  EXPECT_EQ(bar_.SizeBox().currentText(), "10");
}

TEST_F(FormatBarTest, UnknownFaceGoesWithCharsetOneAndKnownFaceWithItsOwn) {
  // Filling by hand also marks the list as filled, so EnsureFontList inside ApplyFace does not
  // replace it with the system's fonts.
  bar_.FontBox().FillFontList({{"Alpha", "Western", 0, 2, kFontTrueType}, {"Beta", "Greek", 161, 1, kFontTrueType}});
  bar_.FontBox().setEditText("Zeta Sans");
  bar_.ApplyFace();
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].dwMask, CFM_FACE | CFM_CHARSET);
  EXPECT_STREQ(sent_[0].szFaceName, "Zeta Sans");
  EXPECT_EQ(sent_[0].bCharSet, kDefaultCharset);
  EXPECT_EQ(sent_[0].bPitchAndFamily, 0);

  bar_.FontBox().setEditText("Be");  // a prefix selects the item
  // "Be" equals no item, so ApplyFace selects the first one starting with it; the box's text is
  // then "Beta", which MatchingEntry finds with its character set and pitch.
  bar_.ApplyFace();
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_STREQ(sent_[1].szFaceName, "Beta");
  EXPECT_EQ(sent_[1].bCharSet, 161);
  EXPECT_EQ(sent_[1].bPitchAndFamily, 1);
}

TEST_F(FormatBarTest, FaceInTwoScriptsIsListedTwiceAndMacFontsNot) {
  // Alpha occurs twice and so gets its script in brackets, Gamma once and stays bare; the last
  // entry is dropped by its character set, not by its name.
  bar_.FontBox().FillFontList({{"Alpha", "Western", 0, 2, 0},
                               {"Alpha", "Greek", 161, 2, 0},
                               {"Gamma", "Western", 0, 2, 0},
                               {"Mac", "Mac", kMacCharset, 2, 0}});
  QStringList items;
  for (int i = 0; i < bar_.FontBox().count(); ++i) items << bar_.FontBox().itemText(i);
  // The order is that of the sorted texts, not of the entries: item 0 carries index 1, the Greek
  // entry, as its item data.
  EXPECT_EQ(items, (QStringList{"Alpha (Greek)", "Alpha (Western)", "Gamma"}));
  // The view's face with its character set picks the matching script.
  view_.dwMask = CFM_FACE | CFM_CHARSET;
  std::strcpy(view_.szFaceName, "Alpha");
  view_.bCharSet = 161;
  bar_.SyncFromView();
  EXPECT_EQ(bar_.FontBox().currentText(), "Alpha (Greek)");
  view_.bCharSet = kDefaultCharset;  // any script
  bar_.SyncFromView();
  // SelectFont takes the first item of the face here, so the check leaves open which script that
  // is.
  EXPECT_TRUE(bar_.FontBox().currentText().startsWith("Alpha ("));
  qvtwin::testing::SaveScreenshot(bar_, "morv_format_bar");
}

TEST_F(FormatBarTest, IdleUpdateLeavesTheFocusedSizeBoxAlone) {
  view_.dwMask = CFM_SIZE;
  view_.yHeight = 240;
  // IdleUpdate returns early while either box or a child of it has the focus, so the focus is
  // taken away first.
  if (QWidget* focus = QApplication::focusWidget(); focus != nullptr) focus->clearFocus();
  bar_.IdleUpdate();
  EXPECT_EQ(bar_.SizeBox().currentText(), "12");
  bar_.activateWindow();
  bar_.SizeBox().setFocus();
  // The focus arrives only once the window is active, which the window system may grant later.
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar_.SizeBox().hasFocus(); }));
  bar_.SizeBox().setEditText("3");
  bar_.IdleUpdate();
  EXPECT_EQ(bar_.SizeBox().currentText(), "3");
}

TEST_F(FormatBarTest, EscapeShowsTheViewAgainAndReportsReturn) {
  view_.dwMask = CFM_SIZE;
  view_.yHeight = 200;
  bar_.activateWindow();
  bar_.SizeBox().setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar_.SizeBox().hasFocus(); }));
  bar_.SizeBox().setEditText("30");
  // Drops the codes recorded so far, among them the one for the focus arriving.
  codes_.clear();
  QTest::keyClick(bar_.SizeBox().lineEdit(), Qt::Key_Escape);
  EXPECT_EQ(bar_.SizeBox().currentText(), "10");
  ASSERT_FALSE(codes_.empty());
  // Only the last code is checked, because Escape first asks for the view's format with kFormatGet
  // and then reports.
  EXPECT_EQ(codes_.back(), kNotifyReturn);
  codes_.clear();
  QTest::keyClick(bar_.SizeBox().lineEdit(), Qt::Key_Return);
  // Exactly one code: Return neither asks for the view's format nor applies the typed size, which
  // happens when the box loses the focus.
  EXPECT_EQ(codes_, std::vector<int>{kNotifyReturn});
}

// The bar shows without its font list; whatever first needs the list makes it, and a
// list filled by hand stays.
TEST_F(FormatBarTest, TheFontListIsMadeAtItsFirstUse) {
  // The sizes can be compared below because EnumerateFonts gives no entry the Mac character set,
  // the one FillFontList leaves out.
  const std::size_t screen = EnumerateFonts(false, kAnsiCharset).size();
  ASSERT_GT(screen, 0u);
  const std::pair<const char*, std::function<void(CFormatBar&)>> uses[] = {
      {"the view's face shown", [](CFormatBar& bar) { bar.SyncFromView(); }},
      {"a face applied", [](CFormatBar& bar) { bar.ApplyFace(); }},
      {"the size list dropped", [](CFormatBar& bar) { bar.DropSizeList(); }},
      {"the face list dropped",
       [](CFormatBar& bar) {
         // The list is filled by beforePopup, which showPopup runs before the drop-down appears.
         bar.FontBox().showPopup();
         bar.FontBox().hidePopup();
       }},
      {"the owner's window shown", [](CFormatBar& bar) { bar.EnsureFontList(); }},
  };
  // Both bits are needed: without them SyncFromView just empties the font box and never asks for
  // the list.
  view_.dwMask = CFM_FACE | CFM_CHARSET;
  std::strcpy(view_.szFaceName, "Zeta");
  for (const auto& [use, run] : uses) {
    // A new bar for each use, since a list once filled stays filled and would hide a use that
    // fails to ask for it.
    CFormatBar bar(nullptr, [] { return false; });
    bar.notify = [this](int code, CCharFormat* format) -> std::intptr_t {
      if (code == kFormatGet) *format = view_;
      return 1;
    };
    bar.show();
    EXPECT_FALSE(bar.FontBox().Filled()) << use;
    EXPECT_EQ(bar.FontBox().count(), 0) << use;
    run(bar);
    EXPECT_TRUE(bar.FontBox().Filled()) << use;
    EXPECT_EQ(bar.FontBox().Entries().size(), screen) << use;
  }
  bar_.FontBox().FillFontList({{"Alpha", "Western", 0, 2, kFontTrueType}});
  bar_.EnsureFontList();
  bar_.SyncFromView();
  // "Zeta" is not in the list and goes in as edit text, which adds no item; a refill from the
  // system would have replaced the single entry.
  EXPECT_EQ(bar_.FontBox().count(), 1);
}

// The face and size boxes make their drop-down list when it first drops down; it drops
// down as the list of a box made editable by setEditable does: same scroll bar, item
// drawing, font and size, also in the style that drops a box's list down as a menu.
TEST_F(FormatBarTest, TheBoxesListDropsDownAsAnEditableBoxsList) {
  // Fifteen items, more than the ten a combo box shows at once by default, so that scrolling comes
  // into play.
  const QStringList items = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta", "Eta", "Theta", "Iota", "Kappa",
                             "Lambda", "My", "Ny", "Xi", "Omikron"};
  for (const char* style : {"", "Fusion", "Windows"}) {
    QWidget frame;
    // The program's windows have the system's font, which the boxes keep.
    frame.setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    if (*style != '\0') frame.setStyle(QStyleFactory::create(style));
    auto* layout = new QHBoxLayout(&frame);
    auto* ours = new CLocalComboBox(&frame, 32);
    // Searched among the children, because asking the box for its view would itself create the
    // list.
    EXPECT_TRUE(ours->findChildren<QAbstractItemView*>().isEmpty()) << style;
    auto* plain = new QComboBox(&frame);
    plain->setEditable(true);
    plain->setInsertPolicy(QComboBox::NoInsert);
    plain->setFont(ours->font());
    for (QComboBox* box : {static_cast<QComboBox*>(ours), plain}) {
      box->addItems(items);
      layout->addWidget(box);
    }
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    EXPECT_EQ(ours->sizeHint(), plain->sizeHint()) << style;
    for (QComboBox* box : {static_cast<QComboBox*>(ours), plain}) box->showPopup();
    EXPECT_EQ(ours->view()->verticalScrollBarPolicy(), plain->view()->verticalScrollBarPolicy()) << style;
    // Each box has a delegate of its own, so the class names are compared and not the pointers.
    EXPECT_STREQ(ours->view()->itemDelegate()->metaObject()->className(),
                 plain->view()->itemDelegate()->metaObject()->className())
        << style;
    EXPECT_EQ(ours->view()->window()->size(), plain->view()->window()->size()) << style;
    EXPECT_EQ(ours->view()->viewport()->size(), plain->view()->viewport()->size()) << style;
    EXPECT_EQ(ours->view()->font(), plain->view()->font()) << style;
    for (QComboBox* box : {static_cast<QComboBox*>(ours), plain}) box->hidePopup();
    EXPECT_NE(ours->lineEdit()->completer(), nullptr) << style;
  }
}

// What is typed into a face or size box is completed from its items as in a box made
// editable by setEditable, though the box makes its completer only when it first takes
// the focus.
TEST_F(FormatBarTest, TypingCompletesAsInAnEditableBox) {
  // "Delta" and "delft" share their first letters in different case, so "de" and "DEL" show
  // whether case is ignored and which item wins.
  const QStringList items = {"Arial", "Courier New", "Delta", "delft", "Epsilon", "10", "12"};
  QWidget frame;
  auto* layout = new QHBoxLayout(&frame);
  auto* ours = new CLocalComboBox(&frame, 32);
  auto* plain = new QComboBox(&frame);
  plain->setEditable(true);
  plain->setInsertPolicy(QComboBox::NoInsert);
  for (QComboBox* box : {static_cast<QComboBox*>(ours), plain}) {
    box->addItems(items);
    layout->addWidget(box);
  }
  frame.show();
  frame.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
  for (const char* typed : {"de", "DEL", "ep", "c", "1", "x", "Arial"}) {
    std::pair<QString, QString> seen[2];
    int i = 0;
    for (QComboBox* box : {static_cast<QComboBox*>(ours), plain}) {
      // The first focus swaps our box's empty completer for one over its items; later rounds keep
      // that one.
      box->setFocus();
      EXPECT_TRUE(QTest::qWaitFor([box] { return box->hasFocus(); })) << typed;
      box->clearEditText();
      QTest::keyClicks(box, QString::fromLatin1(typed));
      // The selection is compared too, as inline completion marks the part it added.
      seen[i++] = {box->lineEdit()->text(), box->lineEdit()->selectedText()};
    }
    EXPECT_EQ(seen[0], seen[1]) << typed;
  }
  EXPECT_EQ(ours->lineEdit()->text(), "Arial");
  EXPECT_EQ(ours->completer()->completionMode(), plain->completer()->completionMode());
  EXPECT_EQ(ours->completer()->caseSensitivity(), plain->completer()->caseSensitivity());
  // Working on the box's own model, the completer follows later refills without being made again.
  EXPECT_EQ(ours->completer()->model(), ours->model());
}

TEST_F(FormatBarTest, PrinterFontsListEveryScriptOfTheSystemFonts) {
  // Character set 0 lets only the Latin row through, hence at most one entry for each family.
  const auto screen = EnumerateFonts(false, kAnsiCharset);
  for (const FontEntry& f : screen) EXPECT_EQ(f.charset, 0);
  const auto printer = EnumerateFonts(true, kDefaultCharset);
  // Character set 1 switches the filter off, so a family with Latin and Greek gives two entries
  // here and one above.
  EXPECT_GE(printer.size(), screen.size());
  for (const FontEntry& f : printer) EXPECT_NE(f.kind & kFontPrinterPath, 0);
  printer_ = true;
  // Called directly because it refills even a filled list, which EnsureFontList would leave alone.
  bar_.OnPrinterChanged();
  EXPECT_EQ(bar_.FontBox().Entries().size(), printer.size());
}

}  // namespace
}  // namespace morvui
