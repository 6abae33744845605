#include "Morv/ui/format/format_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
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
  FormatBarTest() : bar_(nullptr, [this] { return printer_; }) {
    bar_.notify = [this](int code, CCharFormat* format) -> std::intptr_t {
      codes_.push_back(code);
      if (code == kFormatSet) sent_.push_back(*format);
      if (code == kFormatGet) *format = view_;
      return 1;
    };
    bar_.showInfo = [this](const QString& text) { infos_.push_back(text); };
    bar_.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&bar_));
  }

  void TypeSize(const QString& text) {
    bar_.SizeBox().setEditText(text);
    bar_.ApplySize();
  }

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
  bar_.SyncFromView();
  EXPECT_EQ(bar_.SizeBox().currentText(), "10.5");
  view_.yHeight = 200;
  bar_.SyncFromView();
  EXPECT_EQ(bar_.SizeBox().currentText(), "10");
}

TEST_F(FormatBarTest, UnknownFaceGoesWithCharsetOneAndKnownFaceWithItsOwn) {
  bar_.FontBox().FillFontList({{"Alpha", "Western", 0, 2, kFontTrueType}, {"Beta", "Greek", 161, 1, kFontTrueType}});
  bar_.FontBox().setEditText("Zeta Sans");
  bar_.ApplyFace();
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].dwMask, CFM_FACE | CFM_CHARSET);
  EXPECT_STREQ(sent_[0].szFaceName, "Zeta Sans");
  EXPECT_EQ(sent_[0].bCharSet, kDefaultCharset);
  EXPECT_EQ(sent_[0].bPitchAndFamily, 0);

  bar_.FontBox().setEditText("Be");  // a prefix selects the item
  bar_.ApplyFace();
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_STREQ(sent_[1].szFaceName, "Beta");
  EXPECT_EQ(sent_[1].bCharSet, 161);
  EXPECT_EQ(sent_[1].bPitchAndFamily, 1);
}

TEST_F(FormatBarTest, FaceInTwoScriptsIsListedTwiceAndMacFontsNot) {
  bar_.FontBox().FillFontList({{"Alpha", "Western", 0, 2, 0},
                               {"Alpha", "Greek", 161, 2, 0},
                               {"Gamma", "Western", 0, 2, 0},
                               {"Mac", "Mac", kMacCharset, 2, 0}});
  QStringList items;
  for (int i = 0; i < bar_.FontBox().count(); ++i) items << bar_.FontBox().itemText(i);
  EXPECT_EQ(items, (QStringList{"Alpha (Greek)", "Alpha (Western)", "Gamma"}));
  // The view's face with its character set picks the matching script.
  view_.dwMask = CFM_FACE | CFM_CHARSET;
  std::strcpy(view_.szFaceName, "Alpha");
  view_.bCharSet = 161;
  bar_.SyncFromView();
  EXPECT_EQ(bar_.FontBox().currentText(), "Alpha (Greek)");
  view_.bCharSet = kDefaultCharset;  // any script
  bar_.SyncFromView();
  EXPECT_TRUE(bar_.FontBox().currentText().startsWith("Alpha ("));
  qvtwin::testing::SaveScreenshot(bar_, "morv_format_bar");
}

TEST_F(FormatBarTest, IdleUpdateLeavesTheFocusedSizeBoxAlone) {
  view_.dwMask = CFM_SIZE;
  view_.yHeight = 240;
  if (QWidget* focus = QApplication::focusWidget(); focus != nullptr) focus->clearFocus();
  bar_.IdleUpdate();
  EXPECT_EQ(bar_.SizeBox().currentText(), "12");
  bar_.activateWindow();
  bar_.SizeBox().setFocus();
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
  codes_.clear();
  QTest::keyClick(bar_.SizeBox().lineEdit(), Qt::Key_Escape);
  EXPECT_EQ(bar_.SizeBox().currentText(), "10");
  ASSERT_FALSE(codes_.empty());
  EXPECT_EQ(codes_.back(), kNotifyReturn);
  codes_.clear();
  QTest::keyClick(bar_.SizeBox().lineEdit(), Qt::Key_Return);
  EXPECT_EQ(codes_, std::vector<int>{kNotifyReturn});
}

// The bar shows without its font list; whatever first needs the list makes it, and a
// list filled by hand stays.
TEST_F(FormatBarTest, TheFontListIsMadeAtItsFirstUse) {
  const std::size_t screen = EnumerateFonts(false, kAnsiCharset).size();
  ASSERT_GT(screen, 0u);
  const std::pair<const char*, std::function<void(CFormatBar&)>> uses[] = {
      {"the view's face shown", [](CFormatBar& bar) { bar.SyncFromView(); }},
      {"a face applied", [](CFormatBar& bar) { bar.ApplyFace(); }},
      {"the size list dropped", [](CFormatBar& bar) { bar.DropSizeList(); }},
      {"the face list dropped",
       [](CFormatBar& bar) {
         bar.FontBox().showPopup();
         bar.FontBox().hidePopup();
       }},
      {"the owner's window shown", [](CFormatBar& bar) { bar.EnsureFontList(); }},
  };
  view_.dwMask = CFM_FACE | CFM_CHARSET;
  std::strcpy(view_.szFaceName, "Zeta");
  for (const auto& [use, run] : uses) {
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
  EXPECT_EQ(bar_.FontBox().count(), 1);
}

TEST_F(FormatBarTest, PrinterFontsListEveryScriptOfTheSystemFonts) {
  const auto screen = EnumerateFonts(false, kAnsiCharset);
  for (const FontEntry& f : screen) EXPECT_EQ(f.charset, 0);
  const auto printer = EnumerateFonts(true, kDefaultCharset);
  EXPECT_GE(printer.size(), screen.size());
  for (const FontEntry& f : printer) EXPECT_NE(f.kind & kFontPrinterPath, 0);
  printer_ = true;
  bar_.OnPrinterChanged();
  EXPECT_EQ(bar_.FontBox().Entries().size(), printer.size());
}

}  // namespace
}  // namespace morvui
