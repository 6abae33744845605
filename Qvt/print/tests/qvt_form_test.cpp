// QVTForm over plain groups: when the device opens, what reaches the PDF, the page file of
// preview and reverse order, suppressed output, a closed preview, spooled jobs, and the
// output file kept inside the user's folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Qvt/print/form_spool.h"
#include "Qvt/print/paged_metafile.h"
#include "Qvt/print/qvt_form.h"
#include "Qvt/print/tests/print_test_support.h"

namespace qvtprint::form_test {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// A group whose place, flags and kind the tests choose. It numbers its text by its own draw count,
// so "Position 30" on a page proves the thirtieth draw. The count belongs to the group and carries
// on when a second form uses it.
class TextGroup : public LayoutGroup {
 public:
  TextGroup(int id, std::uint32_t groupFlags, int order, int height, int kind, std::string text)
      : id_(id), flags_(groupFlags), order_(order), height_(height), kind_(kind), text_(std::move(text)) {}
  int Id() const override { return id_; }
  std::uint32_t Flags() const override { return flags_; }
  int Order() const override { return order_; }
  std::string Symbol() const override { return "T" + std::to_string(order_); }
  std::string GroupName() const override { return "Gruppe " + std::to_string(id_); }
  int Width() const override { return 3000; }
  int Height() const override { return height_; }
  int Kind() const override { return kind_; }
  std::string FormTemplate() const override { return formTemplate; }
  void Draw(FormPageDevice& device, int x, int y) override {
    device.DrawText(x, y, 120, QString::fromStdString(text_ + std::to_string(++drawn)));
  }
  int drawn = 0;
  std::string formTemplate;

 private:
  int id_;
  std::uint32_t flags_;
  int order_, height_, kind_;
  std::string text_;
};

// Takes the page file over at the document's end and removes it when it goes, as the
// preview window does when it closes.
class RecordingPreview : public FormPreview {
 public:
  ~RecordingPreview() override {
    // Only a finished document's file is the preview's to delete; before DocumentComplete it is
    // left to the form.
    if (complete && !file.empty()) std::remove(file.c_str());
  }
  void PageFile(const std::string& path) override { file = path; }
  void PageAdded(int, int) override { ++pages; }
  void DocumentComplete() override { complete = true; }
  void Close() override { closed = true; }
  std::string file;
  int pages = 0;
  bool complete = false, closed = false;
};

class QVTFormTest : public PrintFolderTest {
 protected:
  QVTFormTest() : PrintFolderTest("qvt_form_") {}
  void SetUp() override {
    PrintFolderTest::SetUp();
    fs::create_directories(dir_ / "user");
    services_.userFolder = (dir_ / "user").string();
    services_.mainFolder = dir_.string();
    services_.defaultPrinter = "Standard";
    services_.readParameters = [this](const std::string& name, FormParameters* p) {
      // Noted before the early return, so a test sees the name asked for even when no record is
      // given.
      parameterAsked_ = name;
      if (!haveParameters_) return false;
      *p = parameters_;
      return true;
    };
    services_.showError = [this](const std::string& text) { errors_.push_back(text); };
  }

  FormDocument Document(std::vector<LayoutGroup*> groups) {
    FormDocument d;
    // Has to come before the move below, after which `groups` can no longer be counted. A document
    // of one group opens no output, so this flag decides whether a test prints at all.
    d.severalGroups = groups.size() > 1;
    d.groups = std::move(groups);
    d.templateName = "STANDARD";
    return d;
  }

  FormServices services_;
  FormParameters parameters_;
  bool haveParameters_ = false;
  std::string parameterAsked_;
  std::vector<std::string> errors_;
};

// A kind with a group maps to the group's id, and GroupKind must map it back, as in 1 to 8 to 1.
// The loop skips ids 0 and -1, which have no way back. Kinds 10 to 12 have names but no group, and
// group 10 gives kind 0 because no output kind in the table prints it.
TEST(QVTFormKinds, NamesAndGroupsOfTheOutputKinds) {
  const struct { int kind; const char* name; int group; } cases[] = {
      {0, "NORECTYPE", 0}, {1, "DATA", 8},     {2, "TEXT", 9},       {3, "SCREENPAGE", 1},
      {4, "ENDDATA", 18},  {5, "INVALID", -1}, {9, "INVALID", -1},   {10, "META", -1},
      {11, "ENDPAGE", -1}, {12, "STARTPAGE", -1}, {13, "INVALID", -1}, {-1, "INVALID", -1}};
  for (const auto& c : cases) {
    EXPECT_STREQ(OutputKindName(c.kind), c.name) << c.kind;
    EXPECT_EQ(OutputGroupId(c.kind), c.group) << c.kind;
    if (c.group > 0) {
      EXPECT_EQ(GroupKind(c.group), c.kind);
    }
  }
  EXPECT_EQ(GroupKind(10), 0);
  EXPECT_EQ(PageFailureMessage("Beleg", kPageFailed), "Beleg - Fehler beim Drucken");
  EXPECT_EQ(PageFailureMessage("Beleg", kPageDiskFull), "Beleg - Fehler beim Drucken - nicht genug Plattenplatz");
  EXPECT_EQ(PageFailureMessage("Beleg", kPageNoMemory), "Beleg - Fehler beim Drucken - nicht genug Hauptspeicher");
}

// Thirty positions of 500 come to 15000, more than one page holds, so the run must break once. The
// foot carries EndPage and EndPrint and is expected on both pages, at the break and at the end.
// Neither a name nor a path is passed: the template name picks the record, and the record names
// the file.
TEST_F(QVTFormTest, PositionsWithFootPrintTwoPagesToThePdfOfTheParameters) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  TextGroup position(8, flags::AutoReset, 1, 500, kKindData, "Position ");
  TextGroup foot(kGroupFoot, flags::EndPage | flags::EndPrint, 2, 400, 0, "Fuss ");
  haveParameters_ = true;
  parameters_.margins = {500, 500, 500, 500};
  parameters_.outputFile = "beleg.pdf";
  QVTForm form("BK.FR", "Beleg", "", Document({&position, &foot}), "", 0, services_);
  EXPECT_EQ(form.ParameterName(), "STANDARD");  // the template stands in for no name
  for (int i = 0; i < 30; ++i) form.OnOutput(kOutputData);
  form.Finish();
  EXPECT_EQ(parameterAsked_, "STANDARD");
  EXPECT_EQ(form.OutputMode(), 1);
  const fs::path pdf = dir_ / "user" / "beleg.pdf";
  ASSERT_EQ(PdfPages(pdf), 2);
  EXPECT_NE(PdfPageText(pdf, 1).find("Fuss"), std::string::npos);
  EXPECT_NE(PdfPageText(pdf, 2).find("Fuss"), std::string::npos);
  EXPECT_NE(PdfPageText(pdf, 2).find("Position 30"), std::string::npos);
  // The number is that of the next page: it starts at 1 and goes up as a page ends, so two printed
  // pages leave 3.
  EXPECT_EQ(form.PageNumber(), 3);
}

// Opening the output is put off until something is to be printed. A lone group never gets there,
// nor does a form while its condition is false, and neither may leave a file behind.
TEST_F(QVTFormTest, SingleGroupAndFalseConditionOpenNothing) {
  const fs::path pdf = dir_ / "user" / "out.pdf";
  TextGroup position(8, flags::AutoReset, 1, 500, kKindData, "Position ");
  {
    QVTForm form("EIN.FR", "Eins", "P", Document({&position}), pdf.string(), 0, services_);
    form.OnOutput(kOutputData);
    form.Finish();
    EXPECT_FALSE(form.Started());
    EXPECT_FALSE(fs::exists(pdf));
  }
  TextGroup foot(kGroupFoot, flags::EndPrint, 2, 400, 0, "Fuss ");
  FormDocument doc = Document({&position, &foot});
  bool holds = false;
  // Asked again on later output, so setting `holds` takes effect in the running form. Output that
  // comes while it is false is dropped, not kept: after three calls `drawn` is 1.
  doc.condition = [&] { return holds; };
  QVTForm form("BED.FR", "Bedingt", "P", std::move(doc), pdf.string(), 0, services_);
  EXPECT_EQ(form.EvaluateCondition(), 0);
  form.OnOutput(kOutputData);
  form.OnOutput(kOutputData);
  EXPECT_FALSE(form.Started());
  EXPECT_FALSE(fs::exists(pdf));
  holds = true;
  form.OnOutput(kOutputData);
  EXPECT_TRUE(form.Started());
  EXPECT_EQ(position.drawn, 1);
  form.Finish();
  EXPECT_TRUE(fs::exists(pdf));
}

// Follows the page number and the head's draw count through requests that may do nothing. The head
// is flagged StartPage and draws when a page opens, so a second start request leaves its count at
// 1. An end request raises the number only while a page is open, and Finish adds no empty page.
TEST_F(QVTFormTest, EndAndStartPageRequestsOnlyActWhenTheyMeanSomething) {
  TextGroup position(8, flags::AutoReset, 1, 500, kKindData, "Position ");
  TextGroup head(7, flags::StartPage, 2, 400, 0, "Kopf ");
  const fs::path pdf = dir_ / "user" / "out.pdf";
  QVTForm form("K.FR", "K", "P", Document({&position, &head}), pdf.string(), 0, services_);
  form.OnOutput(kOutputEndPage);  // starts the output, no page open: nothing ends
  EXPECT_EQ(form.PageNumber(), 1);
  form.OnOutput(kOutputStartPage);
  EXPECT_EQ(head.drawn, 1);
  form.OnOutput(kOutputStartPage);  // a page is open already
  EXPECT_EQ(head.drawn, 1);
  form.OnOutput(kOutputEndPage);
  EXPECT_EQ(form.PageNumber(), 2);
  form.Finish();
  if (HavePoppler()) {
    EXPECT_EQ(PdfPages(pdf), 1);
  }
}

TEST_F(QVTFormTest, PreviewAndReverseOrderWriteAPageFileThatReadsBack) {
  TextGroup position(8, flags::AutoReset, 1, 500, kKindData, "Position ");
  TextGroup foot(kGroupFoot, flags::EndPage | flags::EndPrint, 2, 400, 0, "Fuss ");
  haveParameters_ = true;
  // Reverse order needs the last page first, so the pages go into a page file (mode 2) instead of
  // straight to the printer.
  parameters_.reverseOrder = true;
  std::string handed, handedPrinter;
  services_.printPageFile = [&](const std::string& file, const std::string& printer) {
    handed = file;
    handedPrinter = printer;
  };
  QVTForm* asked = nullptr;
  // Only notes which form asked. The test then plays the GUI thread and calls
  // PrintHandedOverPageFile itself, after Finish has completed the page file.
  services_.callInGuiThread = [&](QVTForm& f) { asked = &f; };
  QVTForm form("R.FR", "Rückwärts", "P", Document({&position, &foot}), "", 0, services_);
  for (int i = 0; i < 30; ++i) form.OnOutput(kOutputData);
  form.Finish();
  EXPECT_EQ(form.OutputMode(), 2);
  ASSERT_EQ(asked, &form);
  EXPECT_TRUE(form.HandedOver());
  form.PrintHandedOverPageFile();
  ASSERT_FALSE(handed.empty());
  EXPECT_EQ(handedPrinter, "Standard");
  PagedMetaFile file;
  ASSERT_TRUE(file.Open(handed)) << file.Error();
  EXPECT_EQ(file.Header().pageCount, 2u);
  EXPECT_EQ(file.Header().title, "Rückwärts");
  ASSERT_EQ(file.Pages().size(), 2u);
  std::vector<PageFileEntry> backward;
  ASSERT_TRUE(file.WalkBackward(&backward));
  ASSERT_EQ(backward.size(), 2u);
  // Walking backward must begin with the second page, which has index 1 in the forward list.
  EXPECT_EQ(backward[0].offset, file.Pages()[1].offset);
  std::vector<unsigned char> bytes;
  ASSERT_TRUE(file.ReadPage(0, &bytes));
  QPicture picture;
  // Pages are stored as QPicture data, so the bytes read back must load into a picture that is not
  // null.
  picture.setData(reinterpret_cast<const char*>(bytes.data()), static_cast<uint>(bytes.size()));
  EXPECT_FALSE(picture.isNull());
  fs::remove(handed);

  // A page file handed over but never printed (the program ended first) goes with its form.
  std::string unprinted;
  {
    QVTForm again("R.FR", "Rückwärts", "P", Document({&position, &foot}), "", 0, services_);
    for (int i = 0; i < 3; ++i) again.OnOutput(kOutputData);
    again.Finish();
    ASSERT_TRUE(again.HandedOver());
    unprinted = again.PageFilePath();
    EXPECT_TRUE(fs::exists(unprinted));
  }
  EXPECT_FALSE(fs::exists(unprinted));
}

// The preview is attached by pointer and declared first, so it outlives the form. After thirty
// positions the first page is complete and reported while the second is still open, hence one
// page. Closing the preview turns the condition to -1, makes the next output throw QVTBreak, and
// keeps Finish from drawing the closing group that EndPrint would otherwise bring.
TEST_F(QVTFormTest, APreviewGetsThePagesAndItsClosingCancelsTheRun) {
  TextGroup position(8, flags::AutoReset, 1, 500, kKindData, "Position ");
  TextGroup closing(kGroupClosingPage, flags::EndPrint, 2, 400, 0, "Ende ");
  RecordingPreview preview;
  std::string file;
  {
    QVTForm form("V.FR", "Vorschau", "P", Document({&position, &closing}), "", 1, services_);
    form.AttachPreview(&preview);
    for (int i = 0; i < 30; ++i) form.OnOutput(kOutputData);
    EXPECT_EQ(form.OutputMode(), 2);
    EXPECT_FALSE(preview.file.empty());
    EXPECT_EQ(preview.pages, 1);
    form.PreviewClosed();
    EXPECT_FALSE(form.HasPreview());
    EXPECT_EQ(form.EvaluateCondition(), -1);
    EXPECT_THROW(form.OnOutput(kOutputData), QVTBreak);
    form.Finish();
    EXPECT_EQ(closing.drawn, 0);  // no end groups after a cancel
    // The preview outlives this block, so a file that is gone right after it can only have been
    // removed by the form.
    file = form.PageFilePath();
  }
  // Nobody took the page file over: the form removes it.
  if (!file.empty()) {
    EXPECT_FALSE(fs::exists(file));
  }
}

// A form that previews opens its preview itself when its output opens, and gives it the
// finished document; a spooled job is printer output and opens none.
TEST_F(QVTFormTest, APreviewingFormOpensItsPreviewWithItsOutputButASpooledOneNone) {
  TextGroup position(8, flags::AutoReset, 1, 500, kKindData, "Position ");
  TextGroup foot(kGroupFoot, flags::EndPrint, 2, 400, 0, "Fuss ");
  std::vector<RecordingPreview*> opened;  // owned by their forms
  std::vector<std::string> titles;
  services_.openPreview = [&](QVTForm& form, bool printingAllowed, bool reverse) -> std::unique_ptr<FormPreview> {
    EXPECT_TRUE(printingAllowed);
    EXPECT_FALSE(reverse);
    titles.push_back(form.Title());
    auto preview = std::make_unique<RecordingPreview>();
    // The raw pointer is valid only while the form holds the preview. That is why its fields are
    // checked inside the block and only the number of entries after it.
    opened.push_back(preview.get());
    return preview;
  };
  {
    QVTForm form("V.FR", "Vorschau", "P", Document({&position, &foot}), "", 1, services_);
    EXPECT_TRUE(opened.empty()) << "nothing printed yet";
    form.OnOutput(kOutputData);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(form.HasPreview());
    form.Finish();
    EXPECT_EQ(form.OutputMode(), 2);
    EXPECT_FALSE(opened[0]->file.empty());
    EXPECT_EQ(opened[0]->pages, 1);
    EXPECT_TRUE(opened[0]->complete);
  }
  EXPECT_EQ(titles, std::vector<std::string>{"Vorschau"});
  // Asks for a preview like the form above, but PrepareSpool before the first output makes it a
  // printer job (mode 1). `opened` staying at one entry shows that openPreview was not called
  // again.
  QVTForm spooled("S.FR", "Spool", "P", Document({&position, &foot}), "", 1, services_);
  spooled.PrepareSpool("LISTE", 1);
  spooled.OnOutput(kOutputData);
  EXPECT_EQ(spooled.EndSpool(), 0);
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_EQ(spooled.OutputMode(), 1);
  EXPECT_GT(fs::file_size(dir_ / "user" / "LISTE.SP1"), 0u);
}

// Suppression wins over both the given PDF path and the requested preview. The layout still runs:
// Draw is called, for the foot twice, and the page number ends at 3 as in the printed run, but
// neither a PDF nor a page file comes into being.
TEST_F(QVTFormTest, SuppressedOutputCountsPagesAndWritesNothing) {
  TextGroup position(8, flags::AutoReset, 1, 500, kKindData, "Position ");
  TextGroup foot(kGroupFoot, flags::EndPage | flags::EndPrint, 2, 400, 0, "Fuss ");
  FormDocument doc = Document({&position, &foot});
  doc.flags = kDocSuppressOutput;
  const fs::path pdf = dir_ / "user" / "out.pdf";
  QVTForm form("U.FR", "Unterdrückt", "P", std::move(doc), pdf.string(), 1, services_);
  for (int i = 0; i < 30; ++i) form.OnOutput(kOutputData);
  form.Finish();
  EXPECT_EQ(form.OutputMode(), 3);
  EXPECT_EQ(form.PageNumber(), 3);
  EXPECT_EQ(foot.drawn, 2);
  EXPECT_FALSE(fs::exists(pdf));
  EXPECT_TRUE(form.PageFilePath().empty());
}

// The title opens page one under HOCH. The position names QUER, and a new format begins on a new
// page, so a single position is enough for two pages.
TEST_F(QVTFormTest, AGroupNamingAnotherParameterRecordTurnsTheNextPage) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  TextGroup title(kGroupTitlePage, flags::BeginPrint, 1, 1000, 0, "Titel ");
  TextGroup position(8, flags::AutoReset, 2, 500, kKindData, "Position ");
  TextGroup foot(kGroupFoot, flags::EndPrint, 3, 400, 0, "Fuss ");
  position.formTemplate = "QUER";
  services_.readParameters = [](const std::string& name, FormParameters* p) {
    p->page.landscape = name == "QUER";
    return true;
  };
  const fs::path pdf = dir_ / "user" / "quer.pdf";
  QVTForm form("Q.FR", "Quer", "HOCH", Document({&title, &position, &foot}), pdf.string(), 0, services_);
  form.OnOutput(kOutputData);
  form.Finish();
  ASSERT_EQ(PdfPages(pdf), 2);
  const std::string info = Shell("pdfinfo -f 1 -l 2 '" + pdf.string() + "'");
  const auto size = [&](int page) {
    const std::string key = "Page    " + std::to_string(page) + " size:";
    const auto at = info.find(key);
    return at == std::string::npos ? std::string() : info.substr(at + key.size(), 30);
  };
  // rfind from position 0 can match only at the start, so this is a prefix test; the two blanks
  // are those after the colon in pdfinfo's output.
  EXPECT_EQ(size(1).rfind("  595 x 842", 0), 0u) << info;  // portrait
  EXPECT_EQ(size(2).rfind("  842 x 595", 0), 0u) << info;  // landscape from the next page on
}

// The head form's group is flagged ChangePage and numbers its draws, so "Briefkopf 1" on page one
// and "Briefkopf 2" on page two prove one draw for each page. It has margins of its own, apart
// from those of the form's groups.
TEST_F(QVTFormTest, AHeadFormPrintsOnEveryPageOfTheForm) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  TextGroup position(8, flags::AutoReset, 1, 500, kKindData, "Position ");
  TextGroup foot(kGroupFoot, flags::EndPage | flags::EndPrint, 2, 400, 0, "Fuss ");
  TextGroup letterhead(2, flags::ChangePage, 1, 800, 0, "Briefkopf ");
  haveParameters_ = true;
  parameters_.headForm = "KOPF.FR";
  parameters_.headMargins = {300, 200, 300, 0};
  parameters_.margins = {500, 1200, 500, 500};
  std::string loaded;
  services_.loadHeadForm = [&](const std::string& name, std::shared_ptr<void>*) {
    loaded = name;
    FormDocument head;
    head.groups = {&letterhead};
    return head;
  };
  const fs::path pdf = dir_ / "user" / "kopf.pdf";
  QVTForm form("K.FR", "Kopf", "P", Document({&position, &foot}), pdf.string(), 0, services_);
  for (int i = 0; i < 30; ++i) form.OnOutput(kOutputData);
  form.Finish();
  EXPECT_EQ(loaded, "KOPF.FR");
  ASSERT_EQ(PdfPages(pdf), 2);
  EXPECT_NE(PdfPageText(pdf, 1).find("Briefkopf 1"), std::string::npos);
  EXPECT_NE(PdfPageText(pdf, 2).find("Briefkopf 2"), std::string::npos);
}

// Two moments are checked. A path given to the constructor is refused there, whether it climbs
// out, is absolute or runs through a link. The record's file name comes into play only when the
// output opens, so that form is built without error and its first OnOutput throws.
TEST_F(QVTFormTest, OutputFilesStayInTheUsersFolder) {
  TextGroup a(8, flags::AutoReset, 1, 500, kKindData, "A");
  TextGroup b(kGroupFoot, flags::EndPrint, 2, 400, 0, "B");
  EXPECT_THROW(QVTForm("X.FR", "X", "P", Document({&a, &b}), "../weg.pdf", 0, services_), QVTFormError);
  EXPECT_THROW(QVTForm("X.FR", "X", "P", Document({&a, &b}), "/etc/weg.pdf", 0, services_), QVTFormError);
  // A link in the user's folder that points out of it leads out as well.
  fs::create_directories(dir_ / "anderswo");
  // The path "raus/weg.pdf" has no ".." in it; only following the link shows that it ends in
  // anderswo, beside the user's folder.
  fs::create_directory_symlink(dir_ / "anderswo", dir_ / "user" / "raus");
  EXPECT_THROW(QVTForm("X.FR", "X", "P", Document({&a, &b}), "raus/weg.pdf", 0, services_), QVTFormError);
  EXPECT_NO_THROW(QVTForm("X.FR", "X", "P", Document({&a, &b}), "drin.pdf", 0, services_));
  haveParameters_ = true;
  parameters_.outputFile = "../../weg.pdf";
  QVTForm form("X.FR", "X", "P", Document({&a, &b}), "", 0, services_);
  EXPECT_THROW(form.OnOutput(kOutputData), QVTFormError);
}

// Each form is a job of its own and is gone before the next begins. Both use LISTE and 1, so the
// second job is added to LISTE.SP1 behind the first and each keeps its device there, while
// LISTE.CT1 holds one line that is left with the last printer.
TEST_F(QVTFormTest, TwoSpooledJobsKeepTheirPrintersAndTheControlFileNamesTheLast) {
  TextGroup position(8, flags::AutoReset, 1, 500, kKindData, "Position ");
  TextGroup foot(kGroupFoot, flags::EndPrint, 2, 400, 0, "Fuss ");
  haveParameters_ = true;
  for (const char* printer : {"QueueA", "QueueB"}) {
    parameters_.printer = printer;
    QVTForm form("S.FR", std::string("Job ") + printer, "P", Document({&position, &foot}), "", 0, services_);
    EXPECT_EQ(form.PrepareSpool("LISTE", 1), 1);
    form.OnOutput(kOutputData);
    EXPECT_EQ(form.EndSpool(), 0);
  }
  EXPECT_TRUE(errors_.empty());
  const auto spool = ReadAll(dir_ / "user" / "LISTE.SP1");
  std::vector<SpoolJob> jobs;
  std::string error;
  ASSERT_TRUE(ParseSpoolContainer(spool, &jobs, &error)) << error;
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0].device, "QueueA");
  EXPECT_EQ(jobs[1].device, "QueueB");
  EXPECT_EQ(jobs[1].title, "Job QueueB");
  const auto control = ReadAll(dir_ / "user" / "LISTE.CT1");
  EXPECT_EQ(std::string(control.begin(), control.end()), "QueueB\r\n");
}

// PrepareSpool was not called, so there is no spool file to copy. EndSpool must report that once,
// and the output file has to be there all the same.
TEST_F(QVTFormTest, EndSpoolWithAnOutputFileButNoSpoolReportsTheCopyFailure) {
  TextGroup position(8, flags::AutoReset, 1, 500, kKindData, "Position ");
  TextGroup foot(kGroupFoot, flags::EndPrint, 2, 400, 0, "Fuss ");
  const fs::path pdf = dir_ / "user" / "out.pdf";
  QVTForm form("S.FR", "S", "P", Document({&position, &foot}), pdf.string(), 0, services_);
  form.OnOutput(kOutputData);
  form.EndSpool();
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0], "Fehler beim Kopieren der Spooldatei");
  EXPECT_TRUE(fs::exists(pdf));
}

// The trace is named after the form without its folder and ending: sub/BK.FR gives BK.trc in the
// main folder. The document also suppresses its output, so the trace must come about without a
// PDF.
TEST_F(QVTFormTest, TraceGoesBesideTheMainFolderUnderTheFormsName) {
  TextGroup position(8, flags::AutoReset, 1, 500, kKindData, "Position ");
  TextGroup foot(kGroupFoot, flags::EndPrint, 2, 400, 0, "Fuss ");
  FormDocument doc = Document({&position, &foot});
  doc.flags = kDocTraceLog | kDocSuppressOutput;
  {
    QVTForm form("sub/BK.FR", "T", "P", std::move(doc), "", 0, services_);
    form.OnOutput(kOutputData);
    form.Finish();
  }
  // Read after the block, when the form is gone and its trace complete. T1 is the group's Symbol,
  // "T" and its order 1, and 8 is its id.
  const auto trace = ReadAll(dir_ / "BK.trc");
  const std::string text(trace.begin(), trace.end());
  EXPECT_NE(text.find("T1(I=8,L=1,R="), std::string::npos);
}

}  // namespace
}  // namespace qvtprint::form_test
