// The printer side of a form: "FO" printer choices as pages (read back from the PDF), the
// default printer for "Voreinstellung", logical printers, the status check before the
// document and every page, the notice of unsupported settings, and the format change.
#include <gtest/gtest.h>

#include <QPageSize>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Qvt/print/printer_setup.h"
#include "Qvt/print/qvt_form.h"
#include "Qvt/print/tests/print_test_support.h"
#include "Qvtcom/base/c_numbers.h"

namespace qvtprint::printer_setup_test {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;

constexpr std::uint32_t kAll = kFieldOrientation | kFieldPaper | kFieldPaperSource | kFieldPrintQuality;

// "Page    1 size: 595.276 x 841.89 pts (A4)" -> "595 x 842" (rounded points).
std::string PdfPageSize(const fs::path& pdf, int page) {
  const std::string p = std::to_string(page);
  const std::string info = Shell("pdfinfo -f " + p + " -l " + p + " '" + pdf.string() + "' 2>/dev/null");
  const std::string key = "size:";
  // Without "Page" the inner find gives npos, and a search from npos finds nothing, so unreadable
  // output ends in the empty string below.
  const auto at = info.find(key, info.find("Page"));
  if (at == std::string::npos) return {};
  const char* start = info.c_str() + at + key.size();
  const char* end = nullptr;
  const double w = qvtcom::ParseCDouble(start, &end);
  if (end == start || std::string_view(end).substr(0, 3) != " x ") return {};
  start = end + 3;
  const double h = qvtcom::ParseCDouble(start, &end);
  if (end == start) return {};
  // Adding 0.5 before the cast rounds the sizes: 595.276 becomes 595.776 and then 595, 841.89
  // becomes 842.39 and then 842.
  return std::to_string(static_cast<int>(w + 0.5)) + " x " + std::to_string(static_cast<int>(h + 0.5));
}

PrinterRecord Record(const std::map<std::string, std::string>& f) {
  // A key left out of the map reads as an empty text, which atoi turns into 0, so a test names
  // only the fields it cares about.
  const auto text = [&](const char* k) { const auto it = f.find(k); return it == f.end() ? std::string() : it->second; };
  PrinterRecord r;
  r.orientationText = text("foorienttext");
  r.orientation = std::atoi(text("foorient").c_str());
  r.paperText = text("fotyptext");
  r.paper = std::atoi(text("fotyp").c_str());
  r.length = std::atoi(text("folaenge").c_str());
  r.width = std::atoi(text("fobreite").c_str());
  r.qualityText = text("foqualitytext");
  r.quality = std::atoi(text("foquality").c_str());
  r.sourceText = text("foeinzugtext");
  r.source = std::atoi(text("foeinzug").c_str());
  return r;
}

// SetupPrinterSettings gets the record, the queue's settings and, when the form goes to the
// default printer, that printer's settings; null stands for a named printer. The fields it returns
// mark the values set over the queue's own, so 0 means that the queue's page went through
// unchanged.
TEST(PrinterSettingsTest, ChoicesOverTheQueueAndTheDefaultPrinter) {
  PrinterSettings queue;  // a Letter queue in portrait with its own bin
  queue.page.widthMm = 215.9;
  queue.page.heightMm = 279.4;
  queue.page.source = 7;
  queue.fields = kAll;
  PrinterSettings byDefault;  // the default printer: A5 landscape
  byDefault.page.widthMm = 148;
  byDefault.page.heightMm = 210;
  byDefault.page.landscape = true;
  byDefault.page.resolution = 300;

  // A named printer with every choice "Voreinstellung": the queue's values, nothing marked.
  const PrinterRecord keep = Record({{"foorienttext", "Voreinstellung"}, {"foorient", "1"},
                                     {"fotyptext", "Voreinstellung"}, {"fotyp", "9"}});
  // The text decides, not the number beside it: 9 is A4 in the later case, yet with
  // "Voreinstellung" the width stays the queue's 215.9 mm.
  PrinterSettings s = SetupPrinterSettings(keep, queue, nullptr);
  EXPECT_EQ(s.fields, 0u);
  EXPECT_DOUBLE_EQ(s.page.widthMm, 215.9);
  EXPECT_FALSE(s.page.landscape);
  EXPECT_EQ(s.page.source, 7);
  // The same record for the default printer takes the default printer's values.
  s = SetupPrinterSettings(keep, queue, &byDefault);
  // The paper counts as a size here, so length and width stay unmarked although the millimetres
  // are filled in.
  EXPECT_EQ(s.fields, kAll & ~(kFieldPaperLength | kFieldPaperWidth));
  EXPECT_DOUBLE_EQ(s.page.widthMm, 148);
  EXPECT_TRUE(s.page.landscape);
  EXPECT_EQ(s.page.resolution, 300);

  // Set choices: A4 by number, a custom size in whole tenths of a millimetre, quality steps.
  s = SetupPrinterSettings(Record({{"fotyptext", "A4"}, {"fotyp", "9"}, {"foqualitytext", "Entwurf"},
                                   {"foquality", "-1"}, {"foeinzugtext", "Unten"}, {"foeinzug", "2"}}),
                           queue, nullptr);
  // The record names no orientation, so that stays unmarked. A negative quality is a step that
  // stands for a resolution, here -1 for 150, and paper number 9 supplies 210 x 297 mm.
  EXPECT_EQ(s.fields, kFieldPaperSize | kFieldPrintQuality | kFieldPaperSource);
  EXPECT_NEAR(s.page.widthMm, 210, 0.1);
  EXPECT_NEAR(s.page.heightMm, 297, 0.1);
  EXPECT_EQ(s.page.resolution, 150);
  EXPECT_EQ(s.page.source, 2);
  s = SetupPrinterSettings(Record({{"fotyptext", "Benutzer"}, {"fotyp", "-1"}, {"fobreite", "21009"},
                                   {"folaenge", "29700"}}),
                           queue, nullptr);
  // A custom size marks the whole of kFieldPaper. Width and length arrive in hundredths of a
  // millimetre and lose the last digit: 21009 / 10 is 2100 tenths, so 210.0 mm and not 210.09.
  EXPECT_EQ(s.fields, kFieldPaper);
  EXPECT_DOUBLE_EQ(s.page.widthMm, 210.0);  // 21009 -> 2100 tenths
  EXPECT_DOUBLE_EQ(s.page.heightMm, 297.0);
  // A queue that supports no orientation keeps its own, unmarked.
  queue.fields = kFieldPaper;
  s = SetupPrinterSettings(Record({{"foorienttext", "Quer"}, {"foorient", "1"}}), queue, nullptr);
  EXPECT_EQ(s.fields, 0u);
  EXPECT_FALSE(s.page.landscape);
  // A positive quality is already a resolution and passes through; a negative one is a step, and a
  // step that stands for nothing, such as -9, gives 0.
  EXPECT_EQ(ResolutionOfQuality(600), 600);
  EXPECT_EQ(ResolutionOfQuality(-4), 1200);
  EXPECT_EQ(ResolutionOfQuality(-9), 0);
  EXPECT_FALSE(PaperOfNumber(0));
  EXPECT_FALSE(PaperOfNumber(256));
}

// CheckPrinterCaps gets the fields the device supports and then those the form needs; what is
// needed but not supported is missing. It stays quiet when nothing is missing or when the same
// missing set was acknowledged before. The order of the calls matters, since each one builds on
// what the earlier ones stored.
TEST(PrinterCapsTest, TheNoticeShowsUntilExactlyTheMissingFieldsAreAcknowledged) {
  std::map<std::string, std::uint32_t> stored;
  std::vector<std::uint32_t> shown;
  bool tick = false;
  PrinterServices s;
  s.acknowledgedFields = [&](const std::string& d) { return stored[d + "DC"]; };
  s.storeAcknowledged = [&](const std::string& d, std::uint32_t v) { stored[d + "DC"] = v; };
  // The return value is the user's tick. It is read through the reference at each call, so the
  // same service answers no first and yes after `tick` is set.
  s.reportUnsupported = [&](const std::string&, std::uint32_t missing) { shown.push_back(missing); return tick; };
  CheckPrinterCaps(s, "HP5", kAll, kFieldOrientation | kFieldPaperSize);  // all there
  EXPECT_TRUE(shown.empty());
  CheckPrinterCaps(s, "HP5", kFieldPaperSize, kFieldOrientation | kFieldPaperSize);
  EXPECT_EQ(shown, std::vector<std::uint32_t>{kFieldOrientation});
  EXPECT_EQ(stored["HP5DC"], 0u);  // not ticked: asked again next time
  tick = true;
  CheckPrinterCaps(s, "HP5", kFieldPaperSize, kFieldOrientation | kFieldPaperSize);
  EXPECT_EQ(stored["HP5DC"], kFieldOrientation);
  CheckPrinterCaps(s, "HP5", kFieldPaperSize, kFieldOrientation | kFieldPaperSize);
  EXPECT_EQ(shown.size(), 2u);
  // Another field missing besides: asked again.
  CheckPrinterCaps(s, "HP5", 0, kFieldOrientation | kFieldPaperSize);
  EXPECT_EQ(shown.back(), kFieldOrientation | kFieldPaperSize);
}

// Runs whole forms against made-up printers. The services_ lambdas work on the fixture's own
// members, so a test fills records_ or changes refuseAfter_, calls Print, and then reads
// resolved_, checks_ and printer_.
class FormPrinterTest : public PrintFolderTest {
 protected:
  FormPrinterTest() : PrintFolderTest("qvt_prn_") {}
  void SetUp() override {
    PrintFolderTest::SetUp();
    fs::create_directories(dir_ / "user");
    services_.userFolder = (dir_ / "user").string();
    services_.mainFolder = dir_.string();
    services_.defaultPrinter = "Standard";
    services_.readParameters = [this](const std::string& name, FormParameters* p) {
      const auto it = records_.find(name);
      if (it == records_.end()) return false;
      *p = it->second;
      return true;
    };
    // Two queues: "Standard" (A5 landscape) and "HP5" (Letter); "\\SRV\HP5" and "RECHNUNG"
    // name the latter.
    services_.printers.queueSettings = [](const std::string& device) -> std::optional<PrinterSettings> {
      PrinterSettings s;
      s.fields = kAll;
      if (device == "Standard") {
        s.page.widthMm = 148;
        s.page.heightMm = 210;
        s.page.landscape = true;
      } else if (device == "HP5") {
        s.page.widthMm = 215.9;
        s.page.heightMm = 279.4;
      } else {
        // "RECHNUNG" is no queue either and prints only because resolveLogical turns it into HP5.
        // A name that neither service knows makes the setup fail.
        return std::nullopt;
      }
      return s;
    };
    services_.printers.resolveLogical = [this](const std::string& name) {
      resolved_.push_back(name);
      // An empty result means that the name is no logical printer, and the form goes on with the
      // name as it is: "HP5" is asked here too and still prints on HP5.
      return name == "RECHNUNG" ? std::string("HP5") : std::string();
    };
    services_.printers.checkBits = [](const std::string& device) { return device == "HP5" ? 1 : 0; };
    services_.printers.checkState = [this](const std::string& device, int bits) {
      checks_.push_back(device + ":" + std::to_string(bits));
      // The call is recorded before it may be refused, so the refused one counts as well. With
      // refuseAfter_ at 2, two calls pass and the third throws, leaving three entries; -1 never
      // refuses.
      if (refuseAfter_ >= 0 && static_cast<int>(checks_.size()) > refuseAfter_) throw QVTFormError("Papierende auf Drucker");
    };
  }

  // Prints `records` data groups (a second group makes the form a real one).
  fs::path Print(const std::string& parameterName, int records, std::vector<LayoutGroup*> more = {}) {
    // The document holds pointers to the groups, so they are declared before the form and outlive
    // it.
    FixedTextGroup position("Posten", 6000);  // one a page on A4 and Letter
    FixedTextGroup other("Anderes", 100);
    std::vector<LayoutGroup*> groups{&position, &other};
    groups.insert(groups.end(), more.begin(), more.end());
    FormDocument d;
    d.groups = groups;
    d.severalGroups = true;
    const fs::path pdf = dir_ / "user" / (parameterName + ".pdf");
    QVTForm form("F.FR", "Titel", parameterName, d, pdf.string(), 0, services_);
    for (int i = 0; i < records; ++i) form.OnOutput(kOutputData);
    form.Finish();
    printer_ = form.GetPrinterName();
    page_ = form.Page();
    return pdf;
  }

  FormServices services_;
  std::map<std::string, FormParameters> records_;
  std::vector<std::string> resolved_;
  std::vector<std::string> checks_;
  int refuseAfter_ = -1;
  std::string printer_;
  PageSetup page_;
};

// Points are millimetres / 25.4 * 72. CUSTOM gives 21000 hundredths, 210 mm, hence 595. DEFAULT
// takes the A5 landscape of Standard, 210 x 148 mm, hence 595 x 420. OWN keeps the Letter page of
// HP5, 215.9 x 279.4 mm, hence 612 x 792.
TEST_F(FormPrinterTest, EachRecordGivesItsPageInThePdf) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  const struct {
    const char* name;
    std::map<std::string, std::string> fields;
    const char* printer;
    const char* size;  // points, as pdfinfo shows the first page
  } cases[] = {
      {"CUSTOM", {{"fotyptext", "Benutzer"}, {"fotyp", "-1"}, {"fobreite", "21000"}, {"folaenge", "29700"}},
       "RECHNUNG", "595 x 842"},
      {"A4", {{"fotyptext", "A4"}, {"fotyp", "9"}}, "RECHNUNG", "595 x 842"},
      {"QUER", {{"fotyptext", "A4"}, {"fotyp", "9"}, {"foorienttext", "Quer"}, {"foorient", "1"}}, "HP5",
       "842 x 595"},
      {"DEFAULT", {{"fotyptext", "Voreinstellung"}, {"foorienttext", ""}}, "Voreinstellung", "595 x 420"},
      {"OWN", {{"fotyptext", "Voreinstellung"}, {"foorienttext", "Voreinstellung"}}, "HP5", "612 x 792"},
  };
  for (const auto& c : cases) {
    FormParameters p;
    p.printer = c.printer;
    p.record = Record(c.fields);
    records_[c.name] = p;
    const fs::path pdf = Print(c.name, 1);
    EXPECT_EQ(PdfPageSize(pdf, 1), c.size) << c.name;
    EXPECT_EQ(printer_, std::string(c.printer) == "Voreinstellung" ? "Standard" : "HP5") << c.name;
  }
  // One lookup for each named printer, in the order of the cases. DEFAULT is absent because
  // "Voreinstellung" leads to the default printer without a lookup.
  EXPECT_EQ(resolved_, (std::vector<std::string>{"RECHNUNG", "RECHNUNG", "HP5", "HP5"}));
}

// The record's file name and the form's title come in as Windows-1252, one byte for each special
// letter, and must leave as UTF-8: \xFC turns into \xC3\xBC in both.
TEST_F(FormPrinterTest, RecordTextsAre1252UpToTheFileSystemAndThePdf) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  FormParameters p;
  p.outputFile = "B\xFCro.pdf";
  records_["B"] = p;
  FixedTextGroup position("Posten", 6000);
  FixedTextGroup other("Anderes", 100);
  FormDocument d;
  d.groups = {&position, &other};
  d.severalGroups = true;
  {
    // The literal is split because a hex escape takes in all hex digits that follow: in one piece,
    // \xDF and the "e" would read as \xDFe. With an empty path the form takes its output file from
    // the record.
    QVTForm form("F.FR", "Gr\xFC\xDF" "e", "B", d, {}, 0, services_);
    form.OnOutput(kOutputData);
    form.Finish();
  }
  const fs::path pdf = dir_ / "user" / "B\xC3\xBCro.pdf";  // UTF-8 on the file system
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_NE(Shell("pdfinfo '" + pdf.string() + "'").find("Gr\xC3\xBC\xC3\x9F" "e"), std::string::npos);
}

// Neither name is a queue or a logical printer. The long one also checks that the message carries
// all 200 characters.
TEST_F(FormPrinterTest, APrinterThatCannotBeSetUpStopsTheOutput) {
  const struct { std::string printer; } cases[] = {{"Fehlt"}, {std::string(200, 'P')}};
  for (const auto& c : cases) {
    FormParameters p;
    p.printer = c.printer;
    records_["X"] = p;
    try {
      Print("X", 1);
      ADD_FAILURE() << "no error";
    } catch (const QVTFormError& e) {
      EXPECT_EQ(std::string(e.what()), "Kann Drucker " + c.printer + " nicht initialisieren !");
    }
  }
}

// On a machine without print system the default printer is not there: a form printed
// into its file still prints, on the page its parameters give; one for the printer fails.
TEST_F(FormPrinterTest, WithoutADefaultPrinterAFormPrintsIntoItsFile) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  // The same record is printed twice, once into a given file and once without one, and only the
  // second run fails for want of a printer.
  services_.defaultPrinter.clear();
  FormParameters p;
  p.record = Record({{"fotyptext", "A4"}, {"fotyp", "9"}});
  records_["OHNE"] = p;
  const fs::path pdf = Print("OHNE", 2);
  EXPECT_EQ(PdfPageSize(pdf, 1), "595 x 842");
  FixedTextGroup position("Posten", 6000);
  FixedTextGroup other("Anderes", 100);
  FormDocument d;
  d.groups = {&position, &other};
  d.severalGroups = true;
  try {
    QVTForm form("F.FR", "Titel", "OHNE", d, {}, 0, services_);
    form.OnOutput(kOutputData);
    form.Finish();
    ADD_FAILURE() << "printed without printer";
  } catch (const QVTFormError& e) {
    EXPECT_EQ(std::string(e.what()), "Kann Drucker  nicht initialisieren !");
  }
}

TEST_F(FormPrinterTest, ThePrinterIsCheckedBeforeTheDocumentAndEveryPage) {
  FormParameters p;
  p.printer = "RECHNUNG";
  records_["R"] = p;
  Print("R", 3);
  EXPECT_EQ(checks_, std::vector<std::string>(4, "HP5:1"));  // the document, three pages
  // The default printer has check bits 0: never looked at.
  checks_.clear();
  records_["S"].record = Record({{"fotyptext", "A4"}, {"fotyp", "9"}});
  Print("S", 2);
  EXPECT_TRUE(checks_.empty());
  // A refusal at the second page stops the output with the check's error.
  checks_.clear();
  // Check 1 is for the document and check 2 for the first page; check 3, for the second page,
  // throws.
  refuseAfter_ = 2;
  EXPECT_THROW(Print("R", 3), QVTFormError);
  EXPECT_EQ(checks_.size(), 3u);
}

// A group of the given id and flags; `name` is its form template.
class FlagGroup : public FixedTextGroup {
 public:
  FlagGroup(std::string text, int id, std::uint32_t groupFlags)
      : FixedTextGroup(std::move(text), 500), id_(id), flags_(groupFlags) {}
  int Id() const override { return id_; }
  int Kind() const override { return 0; }
  std::uint32_t Flags() const override { return flags_; }
  int Order() const override { return 5; }
  std::string FormTemplate() const override { return name; }
  // Changed by the test between two runs, so that one group asks first for a stored record and
  // then for a missing one.
  std::string name;

 private:
  int id_;
  std::uint32_t flags_;
};

// The closing group prints at the end and names the record ZWEI, so the A4 page of EINS has to end
// first, and the group lands on a new A5 page with ZWEI's margins and head form. Both records name
// HP5; the printer does not change with the format.
TEST_F(FormPrinterTest, AFormatChangeEndsThePageAndTakesPaperMarginsAndHeadForm) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  FormParameters first;
  first.printer = "HP5";
  first.record = Record({{"fotyptext", "A4"}, {"fotyp", "9"}});
  records_["EINS"] = first;
  FormParameters second = first;
  second.record = Record({{"fotyptext", "A5"}, {"fotyp", "11"}});
  second.margins = {2000, 3000, 0, 0};
  second.headForm = "KOPF.FR";
  records_["ZWEI"] = second;
  FlagGroup letterhead("Briefkopf", 2, flags::ChangePage);
  std::string loaded;
  services_.loadHeadForm = [&](const std::string& name, std::shared_ptr<void>*) {
    loaded = name;
    FormDocument head;
    head.groups = {&letterhead};
    return head;
  };
  FlagGroup closing("Schluss", 10, flags::EndPrint);
  closing.name = "ZWEI";
  const fs::path pdf = Print("EINS", 1, {&closing});
  EXPECT_EQ(loaded, "KOPF.FR");
  ASSERT_EQ(PdfPages(pdf), 2);
  EXPECT_EQ(PdfPageSize(pdf, 1), "595 x 842");
  EXPECT_EQ(PdfPageSize(pdf, 2), "420 x 595");
  EXPECT_EQ(PdfPageText(pdf, 1).find("Schluss"), std::string::npos);
  EXPECT_EQ(PdfPageText(pdf, 1).find("Briefkopf"), std::string::npos);
  const std::string secondPage = PdfPageText(pdf, 2);
  EXPECT_NE(secondPage.find("Schluss"), std::string::npos) << secondPage;
  EXPECT_NE(secondPage.find("Briefkopf"), std::string::npos) << secondPage;
  // The new margins: the text starts 20 mm in, where the head form's starts at the edge.
  const std::string layout = Shell("pdftotext -bbox -f 2 -l 2 '" + pdf.string() + "' - 2>/dev/null");
  const auto xMin = [&](const std::string& word) {
    // With -bbox a word's box stands in the attributes before its text, so the nearest xMin="
    // backwards from the word is its own, and + 6 steps over those six characters. For a missing
    // word the value is dropped in favour of -1.
    const auto at = layout.find(">" + word + "<");
    const auto box = layout.rfind("xMin=\"", at);
    return at == std::string::npos ? -1.0 : qvtcom::ParseCDouble(layout.c_str() + box + 6);
  };
  // The first margin moves the text to the right and counts thousandths of an inch: 2000 / 1000 *
  // 72 is 144 points between the two words.
  EXPECT_NEAR(xMin("Schluss") - xMin("Briefkopf"), 2000 / 1000.0 * 72, 2.0) << layout;

  // No such record is stored, so readParameters returns false. For a group that asks for another
  // format this is an error, whereas a form whose own record is missing still prints.
  closing.name = "FEHLT";
  try {
    Print("EINS", 1, {&closing});
    ADD_FAILURE() << "no error";
  } catch (const QVTFormError& e) {
    EXPECT_EQ(std::string(e.what()), "Kann Formular FEHLT nicht laden !");
  }
}

}  // namespace
}  // namespace qvtprint::printer_setup_test
