// The page layout over plain groups: pages, feet, title and closing pages, floating rows,
// page ends, the no-room question and the trace; printed to PDF and read back with
// pdfinfo and pdftotext where the printed page is the point.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Qvt/print/tests/print_test_support.h"
#include "Qvt/print/form_layout.h"
#include "Qvt/print/form_page_device.h"
#include "testsupport/file_kill.h"

namespace qvtprint {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// One recorded draw call. The page is the device's PageCount() at that moment, which counts ended
// pages, so a draw on the first page has page 0.
struct Draw {
  int page, x, y;
};

// A group whose answers are fixed by the constructor and which logs where the layout draws it. The
// layouts are handed plain pointers to these groups, so in each test the groups are declared
// before the layout and outlive it.
class TestGroup : public LayoutGroup {
 public:
  TestGroup(int id, std::uint32_t groupFlags, int order, int width, int height, int kind,
            std::string text)
      : id_(id), flags_(groupFlags), order_(order), width_(width), height_(height), kind_(kind),
        text_(std::move(text)) {}
  int Id() const override { return id_; }
  std::uint32_t Flags() const override { return flags_; }
  int Order() const override { return order_; }
  std::string Symbol() const override { return "G" + std::to_string(order_); }
  std::string GroupName() const override { return "Gruppe " + std::to_string(id_); }
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  int Kind() const override { return kind_; }
  bool IsGroupCondition() override { return condition; }
  bool IsVisible() override { return visible; }
  void Draw(FormPageDevice& device, int x, int y) override {
    // Logged before the text is built, so the number printed after the text starts at 1: the first
    // draw of "Position " prints "Position 1".
    draws.push_back({device.PageCount(), x, y});
    device.DrawText(x, y, 120, QString::fromStdString(text_ + std::to_string(draws.size())));
  }
  // Both switches are public so a test can change them between two requests. A false condition or
  // a hidden group must leave the draws list unchanged.
  bool condition = true;
  bool visible = true;
  // The qualified name is needed: inside this class plain Draw is the method above, which hides
  // the struct.
  std::vector<qvtprint::Draw> draws;

 private:
  int id_;
  std::uint32_t flags_;
  int order_, width_, height_, kind_;
  std::string text_;
};

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  // The search moves on by one character, not by the length of the match, so overlapping hits
  // count too: "aa" is found twice in "aaa".
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class FormLayoutTest : public PrintFolderTest {
 protected:
  FormLayoutTest() : PrintFolderTest("qvt_form_layout_") {}
};

// The same value on all four sides. Units are thousandths of an inch (210 mm is 8268), so 500 is
// half an inch, and the first group on a page stands at x 500, y -500, as y falls going down the
// page.
constexpr Margins kMargins{500, 500, 500, 500};

TEST_F(FormLayoutTest, PositionsWithFootFillTwoPagesAndTheFootIsOnBoth) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  const fs::path pdf = dir_ / "out.pdf";
  TestGroup position(8, flags::AutoReset, 1, 3000, 500, kKindData, "Position ");
  TestGroup foot(11, flags::EndPage | flags::EndPrint, 2, 3000, 400, 0, "Fuss ");
  FormPageDevice device(PageMode::Printer, QString::fromStdString(pdf.string()), {}, {});
  ASSERT_TRUE(device.BeginDocument("Test"));
  FormLayout layout("BK.FR", {&position, &foot}, device, kMargins);
  // The test does not tell the layout which group is the foot; the layout finds it among the
  // groups it was given.
  EXPECT_EQ(layout.FootGroup(), &foot);
  EXPECT_TRUE(layout.FitsOnPage(1));  // nothing started yet
  layout.Start();
  layout.OutputGroups(flags::BeginPrint, 0);
  // The page is 11693 high; less two margins of 500 and the foot's 400, 10293 are left. That takes
  // 20 positions of 500, so 30 positions make a page of 20 and a page of 10.
  for (int i = 0; i < 30; ++i) layout.OutputGroups(flags::AutoReset, kKindData);
  // The loop ends with the second page still open, so its foot can only come from here. Finish
  // must run before EndDocument.
  layout.Finish();
  ASSERT_TRUE(device.EndDocument());

  ASSERT_EQ(PdfPages(pdf), 2);
  const std::string one = PdfPageText(pdf, 1), two = PdfPageText(pdf, 2);
  // The count has to be exact: the foot carries both EndPage and EndPrint, and a layout that
  // served both on the last page would print it twice there.
  EXPECT_EQ(Count(one, "Fuss"), 1u);
  EXPECT_EQ(Count(two, "Fuss"), 1u);
  EXPECT_NE(one.find("Position 1"), std::string::npos);
  EXPECT_NE(two.find("Position 30"), std::string::npos);
  // The foot's reserve keeps every position above the bottom margin.
  for (const auto& d : position.draws) EXPECT_GE(d.y - 500 - 400, device.PrintableBottom() + 500 - 1);
}

// All groups together are only 1000 + 3 * 500 + 1000 = 3500 high and would fit on one page. The
// three pages therefore come from the special ids of the title and closing groups, not from a lack
// of room.
TEST_F(FormLayoutTest, TitleAndClosingPagesStandAlone) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  const fs::path pdf = dir_ / "out.pdf";
  TestGroup title(kGroupTitlePage, flags::BeginPrint, 1, 3000, 1000, 0, "Titel ");
  TestGroup position(8, flags::AutoReset, 2, 3000, 500, kKindData, "Position ");
  TestGroup closing(kGroupClosingPage, flags::EndPrint, 3, 3000, 1000, 0, "Abschluss ");
  FormPageDevice device(PageMode::Printer, QString::fromStdString(pdf.string()), {}, {});
  ASSERT_TRUE(device.BeginDocument("Test"));
  FormLayout layout("BK.FR", {&title, &position, &closing}, device, kMargins);
  layout.Start();
  layout.OutputGroups(flags::BeginPrint, 0);
  for (int i = 0; i < 3; ++i) layout.OutputGroups(flags::AutoReset, kKindData);
  // No EndPrint request is made by the test itself; Finish brings out the closing group.
  layout.Finish();
  ASSERT_TRUE(device.EndDocument());

  ASSERT_EQ(PdfPages(pdf), 3);
  const std::string one = PdfPageText(pdf, 1), two = PdfPageText(pdf, 2), three = PdfPageText(pdf, 3);
  EXPECT_NE(one.find("Titel"), std::string::npos);
  EXPECT_EQ(one.find("Position"), std::string::npos);
  EXPECT_NE(two.find("Position 3"), std::string::npos);
  EXPECT_EQ(two.find("Abschluss"), std::string::npos);
  EXPECT_NE(three.find("Abschluss"), std::string::npos);
  EXPECT_EQ(three.find("Position"), std::string::npos);
}

// Between the margins 8268 - 1000 = 7268 units are free. Two groups of 3000 fit side by side, a
// third would need 9000 and goes to the next row.
TEST_F(FormLayoutTest, FloatingGroupsWrapWithTheTallestRowHeight) {
  FormPageDevice device(PageMode::Discard, {}, {}, {});  // 210 mm: 8268 units wide
  ASSERT_TRUE(device.BeginDocument("Test"));
  TestGroup small(8, flags::AutoReset | flags::FloatLeft, 1, 3000, 300, kKindData, "a");
  TestGroup tall(8, flags::AutoReset | flags::FloatLeft, 2, 3000, 700, kKindData, "b");
  FormLayout layout("F", {&small, &tall}, device, kMargins);
  layout.Start();
  layout.OutputGroups(flags::AutoReset, kKindData);  // a b on the first row
  // The expected places are a at x 500 of the new row and b beside it at 3500, the same columns as
  // in the first row.
  layout.OutputGroups(flags::AutoReset, kKindData);  // a wraps, b wraps again
  // Asserted, not just expected, because the lines below index into both lists.
  ASSERT_EQ(small.draws.size(), 2u);
  ASSERT_EQ(tall.draws.size(), 2u);
  EXPECT_EQ(small.draws[0].x, 500);
  EXPECT_EQ(small.draws[0].y, -500);
  EXPECT_EQ(tall.draws[0].x, 3500);
  EXPECT_EQ(tall.draws[0].y, -500);
  // Row height carried is the tallest seen (700), also for the wrapping group.
  EXPECT_EQ(small.draws[1].x, 500);
  // The new row starts at -500 - 700 = -1200. Going by the small group's own height of 300 it
  // would be -800 and run into the tall one.
  EXPECT_EQ(small.draws[1].y, -1200);
  EXPECT_EQ(tall.draws[1].x, 3500);
  EXPECT_EQ(tall.draws[1].y, -1200);
}

// Two groups answer the same EndPage request. Ending the page after the first would push the
// second onto a new page, and ending it only after the last listed group would fail once that
// group is hidden. The test runs both cases on one layout.
TEST_F(FormLayoutTest, EndPageRunEndsThePageOnlyAfterItsLastVisibleGroup) {
  FormPageDevice device(PageMode::Pictures, {}, {}, {});
  ASSERT_TRUE(device.BeginDocument("Test"));
  TestGroup first(11, flags::EndPage, 1, 3000, 300, 0, "f1");
  TestGroup second(11, flags::EndPage, 2, 3000, 300, 0, "f2");
  FormLayout layout("F", {&first, &second}, device, kMargins);
  layout.Start();
  // Opened by hand, since no record has been output that would have opened a page for the EndPage
  // groups to close.
  layout.StartPage();
  EXPECT_TRUE(layout.OutputGroups(flags::EndPage, 0));
  EXPECT_FALSE(layout.PageOpen());
  EXPECT_EQ(device.PageCount(), 1);
  ASSERT_EQ(second.draws.size(), 1u);
  EXPECT_EQ(second.draws[0].page, 0);  // drawn on the same page as the first

  second.visible = false;  // now the first is the last of the run
  // The first run closed its page, so the second needs a new one.
  layout.StartPage();
  layout.OutputGroups(flags::EndPage, 0);
  // The second page has ended although the last group in order was hidden and drew nothing.
  EXPECT_EQ(device.PageCount(), 2);
  device.EndDocument();
  // One picture for each ended page; EndDocument adds none, as no page is open at this point.
  EXPECT_EQ(device.Pictures().size(), 2u);
}

// A single request has to do three things in order: draw the trigger group, end its page, and open
// the next page with its StartPage groups.
TEST_F(FormLayoutTest, TriggerEndPageStartsThePageStartGroups) {
  FormPageDevice device(PageMode::Discard, {}, {}, {});
  ASSERT_TRUE(device.BeginDocument("Test"));
  TestGroup head(2, flags::StartPage, 1, 3000, 300, 0, "k");
  TestGroup trigger(8, flags::AutoReset | flags::TriggerEndPage, 2, 3000, 300, kKindData, "t");
  FormLayout layout("F", {&head, &trigger}, device, kMargins);
  layout.Start();
  layout.OutputGroups(flags::AutoReset, kKindData);
  EXPECT_EQ(device.PageCount(), 1);
  ASSERT_EQ(head.draws.size(), 1u);
  // Page 1 counts from 0, so this is the second page. Being the head's only draw, it also shows
  // that the first page, opened by the record itself, got no head.
  EXPECT_EQ(head.draws[0].page, 1);
  EXPECT_TRUE(layout.PageOpen());
}

TEST_F(FormLayoutTest, TooTallGroupAsksOnceAndCancelEndsWithFormError) {
  // Each round builds its own device, group and layout, so the counter starts at 0 and nothing
  // drawn in the first round shows up in the second.
  for (const bool ok : {true, false}) {
    FormPageDevice device(PageMode::Discard, {}, {}, {});
    ASSERT_TRUE(device.BeginDocument("Test"));
    // 20000 is more than the 10693 units between the margins, so even an empty page cannot hold
    // the group and a page change would not help.
    TestGroup huge(8, flags::AutoReset, 1, 3000, 20000, kKindData, "x");
    FormLayout layout("BK.FR", {&huge}, device, kMargins);
    int asked = 0;
    std::string question;
    // The answer decides how the layout goes on: true prints the group in spite of the missing
    // room, false ends the request with a QVTFormError.
    layout.SetQuestion([&](const std::string& text) {
      ++asked;
      question = text;
      return ok;
    });
    layout.Start();
    if (ok) {
      EXPECT_TRUE(layout.OutputGroups(flags::AutoReset, kKindData));
      EXPECT_EQ(huge.draws.size(), 1u);
    } else {
      EXPECT_THROW(layout.OutputGroups(flags::AutoReset, kKindData), QVTFormError);
      // The exception comes before the group is drawn, so a cancelled print leaves no part of it
      // on the page.
      EXPECT_TRUE(huge.draws.empty());
    }
    EXPECT_EQ(asked, 1);
    // The text is put together from the form name given to the layout and the GroupName() of the
    // group that does not fit, with CR LF line ends.
    EXPECT_EQ(question,
              "Formular: BK.FR\r\nDer bedruckbare Bereich reicht nicht aus, um\r\n\"Gruppe 8\" "
              "korrekt zu drucken\r\n");
  }
}

TEST_F(FormLayoutTest, TextRequestPrintsOnlyTextLinesAndFalseConditionsSkip) {
  FormPageDevice device(PageMode::Discard, {}, {}, {});
  ASSERT_TRUE(device.BeginDocument("Test"));
  TestGroup neutral(20, flags::AutoReset, 1, 3000, 300, 0, "n");
  TestGroup position(8, flags::AutoReset, 2, 3000, 300, kKindData, "p");
  FormLayout layout("F", {&neutral, &position}, device, kMargins);
  layout.Start();
  // A text request matches neither the data group nor the group of kind 0. With nothing to print
  // the result is false and no page is opened, so an empty request cannot cause a blank page.
  EXPECT_FALSE(layout.OutputGroups(flags::AutoReset, kKindText));
  EXPECT_FALSE(layout.PageOpen());
  position.condition = false;
  // With a data request the group of kind 0 prints as well. One printed group is enough for a true
  // result, even though the other is skipped by its condition.
  EXPECT_TRUE(layout.OutputGroups(flags::AutoReset, kKindData));
  EXPECT_EQ(neutral.draws.size(), 1u);
  EXPECT_TRUE(position.draws.empty());
}

TEST_F(FormLayoutTest, DiscardCountsPagesAndWritesNothing) {
  FormPageDevice device(PageMode::Discard, {}, {}, {});
  ASSERT_TRUE(device.BeginDocument("Test"));
  TestGroup position(8, flags::AutoReset, 1, 3000, 1000, kKindData, "p");
  FormLayout layout("F", {&position}, device, kMargins);
  layout.Start();
  // The 25 groups spread over the pages as 10, 10 and 5. The last page is still open after the
  // loop and is counted only once it has ended.
  for (int i = 0; i < 25; ++i) layout.OutputGroups(flags::AutoReset, kKindData);
  layout.Finish();
  device.EndDocument();
  EXPECT_EQ(device.PageCount(), 3);  // 10 of 1000 fit between the margins of 11693
  EXPECT_TRUE(device.Pictures().empty());
}

// The first position of 6000 fits; a second would need 12000 of the 10293 units left above the
// foot. The page change thus happens inside the second position's request, and the foot's EndPage
// request is nested in it.
TEST_F(FormLayoutTest, TraceOfATwoPageRunIndentsNestedRequests) {
  FormPageDevice device(PageMode::Discard, {}, {}, {});
  ASSERT_TRUE(device.BeginDocument("Test"));
  TestGroup position(8, flags::AutoReset, 1, 3000, 6000, kKindData, "p");
  TestGroup foot(11, flags::EndPage, 2, 3000, 400, 0, "f");
  const fs::path trc = dir_ / "F.trc";
  {
    // The layout lives only in this block, so it is gone before its trace file is read below.
    FormLayout layout("F", {&position, &foot}, device, kMargins);
    ASSERT_TRUE(layout.OpenTrace(trc.string()));
    layout.Start();
    layout.OutputGroups(flags::AutoReset, kKindData);
    // There is no Finish after this, so the second page stays open and the trace has no foot for
    // it.
    layout.OutputGroups(flags::AutoReset, kKindData);
  }
  // Opened in binary so that the CR LF line ends reach the comparison unchanged.
  std::ifstream in(trc, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // The outermost request is depth 1: four spaces already.
  const std::string p = "    G1(I=8,L=1,R=";
  // One level deeper than the position and so indented by eight spaces, four for each level.
  const std::string f = "        G2(I=11,L=2,R=";
  // The foot's block stands between the second position's first IsVisible and its Calculate: room
  // is checked once the group is known to be visible, and the page changes before the group is
  // calculated. Visibility is then asked again, because calculating may change it.
  const std::string golden =
      p + "false) CalcFormat DATA AutoReset,\r\n" +
      p + "true) IsGroupCondition DATA AutoReset,\r\n" +
      p + "true) IsVisible DATA AutoReset,\r\n" +
      p + "false) Calculate DATA AutoReset,\r\n" +
      p + "true) IsVisible DATA AutoReset,\r\n" +
      p + "false) DrawItems DATA AutoReset,\r\n" +
      p + "false) Finish DATA AutoReset,\r\n" +
      p + "false) CalcFormat DATA AutoReset,\r\n" +
      p + "true) IsGroupCondition DATA AutoReset,\r\n" +
      p + "true) IsVisible DATA AutoReset,\r\n" +
      f + "false) CalcFormat NORECTYPE EndPage,\r\n" +
      f + "true) IsGroupCondition NORECTYPE EndPage,\r\n" +
      f + "true) IsVisible NORECTYPE EndPage,\r\n" +
      f + "false) Calculate NORECTYPE EndPage,\r\n" +
      f + "true) IsVisible NORECTYPE EndPage,\r\n" +
      f + "false) DrawItems NORECTYPE EndPage,\r\n" +
      f + "false) Finish NORECTYPE EndPage,\r\n" +
      p + "false) Calculate DATA AutoReset,\r\n" +
      p + "true) IsVisible DATA AutoReset,\r\n" +
      p + "false) DrawItems DATA AutoReset,\r\n" +
      p + "false) Finish DATA AutoReset,\r\n";
  EXPECT_EQ(text.str(), golden);
  EXPECT_EQ(device.PageCount(), 1);
}

}  // namespace
}  // namespace qvtprint

namespace qvtprint {
namespace {

// Adds a form template name that a test can set after construction; it is empty until then.
class TemplateGroup : public TestGroup {
 public:
  using TestGroup::TestGroup;
  std::string FormTemplate() const override { return templateName; }
  std::string templateName;
};

TEST_F(FormLayoutTest, HeadFormOnEveryPageAndFormatChangeBetweenPages) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  const fs::path pdf = dir_ / "out.pdf";
  FormPageDevice device(PageMode::Printer, QString::fromStdString(pdf.string()), {}, {});
  ASSERT_TRUE(device.BeginDocument("Test"));
  TestGroup letterhead(2, flags::ChangePage, 1, 3000, 600, 0, "Briefkopf ");
  // Empty margins let the head form start at the very top of the page. It shares the device with
  // the main form and is declared first, so it outlives the layout that points to it.
  FormLayout head("KOPF.FR", {&letterhead}, device, {});
  TestGroup title(kGroupTitlePage, flags::BeginPrint, 1, 3000, 1000, 0, "Titel ");
  TemplateGroup closing(kGroupClosingPage, flags::EndPrint, 2, 3000, 1000, 0, "Abschluss ");
  closing.templateName = "QUER";
  FormLayout layout("BK.FR", {&title, &closing}, device, kMargins);
  layout.SetHeadForm(&head);
  std::vector<std::string> switched;
  // The layout only passes on the template name; choosing the page setup and changing the device
  // is left to the callback.
  layout.SetFormatSwitch([&](const std::string& name) {
    switched.push_back(name);
    PageSetup landscape;
    landscape.landscape = true;
    device.ChangeFormat(landscape);
  });
  layout.Start();
  layout.OutputGroups(flags::BeginPrint, 0);
  layout.Finish();
  ASSERT_TRUE(device.EndDocument());

  // Exactly one switch: the closing group names a template, while the title group, a plain
  // TestGroup, causes none.
  EXPECT_EQ(switched, std::vector<std::string>{"QUER"});
  ASSERT_EQ(PdfPages(pdf), 2);
  for (int page = 1; page <= 2; ++page)
    EXPECT_NE(PdfPageText(pdf, page).find("Briefkopf"), std::string::npos) << page;
  ASSERT_EQ(letterhead.draws.size(), 2u);
  EXPECT_EQ(letterhead.draws[0].y, 0);  // the head form draws from the page's top left
  // The page after the switch is landscape: wider than high.
  const std::string sizes = Shell("pdfinfo -f 1 -l 2 '" + pdf.string() + "'");
  // Sizes are in points: 8268 thousandths of an inch * 72 / 1000 gives 595. The first page must
  // keep its upright format although the switch comes later in the same document.
  EXPECT_NE(sizes.find("Page    1 size:  595 x 842"), std::string::npos) << sizes;
  EXPECT_NE(sizes.find("Page    2 size:  842 x 595"), std::string::npos) << sizes;
  // The form keeps its own top margin; the head form only adds its groups to the page.
  EXPECT_EQ(title.draws[0].y, -kMargins.top);
}

// A PDF printed over the file of an earlier run replaces it only when complete: killed
// at any write, the earlier file stays whole; a run that ends with an error keeps it too.
TEST_F(FormLayoutTest, APdfReplacesTheEarlierFileOnlyWhenComplete) {
  const fs::path pdf = dir_ / "ausgabe.pdf";
  // The old file has a PDF's start and end too, so those two marks alone could not tell it from a
  // new one; complete() therefore also compares it with this text.
  const std::string before = "%PDF-1.4 vorher\n%%EOF\n";
  // A whole new PDF: Qt's header, its own end.
  auto complete = [&](const std::string& bytes) {
    return bytes != before && bytes.starts_with("%PDF-") && bytes.ends_with("%%EOF\n");
  };
  auto read = [&] {
    const std::vector<unsigned char> bytes = ReadAll(pdf);
    return std::string(bytes.begin(), bytes.end());
  };
  // The first function puts the old file back, the second prints, the third checks after a kill
  // and the last after a run that got to its end.
  const int steps = testsupport::ForEveryKill(
      [&] { std::ofstream(pdf, std::ios::binary | std::ios::trunc) << before; },
      [&] {
        FormPageDevice pages(PageMode::Printer, QString::fromStdString(pdf.string()), {}, {});
        // A print that cannot start just returns; the check after the full run then fails, as
        // there is no new PDF.
        if (!pages.BeginDocument("Neu") || !pages.StartPage()) return;
        pages.DrawText(1000, -1000, 200, QStringLiteral("neu gedruckt"));
        pages.EndDocument();
      },
      [&](int kill_at) {
        // Read afresh after each kill. A file cut off in the middle is neither the old text nor
        // complete, so it fails here.
        const std::string now = read();
        EXPECT_TRUE(now == before || complete(now)) << "killed at " << kill_at << ": " << now.size() << " bytes";
      },
      [&] { EXPECT_TRUE(complete(read())); });
  // Guards against a test that passes because hardly any write was ever interrupted.
  EXPECT_GT(steps, 2);
}

}  // namespace
}  // namespace qvtprint
