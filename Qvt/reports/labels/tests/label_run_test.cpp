// The label run: the lines of the field list, the run over the demo's documents to a queue
// of a CUPS server of the test's own (bytes read back from the queue's device file), the
// copies, the form feed also after a cancel and never without labels, code page 850, and
// the first failed write ending the run with its message.
#include <gtest/gtest.h>

#include <cups/cups.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "Qvt/reports/labels/qvt_report_etikett.h"
#include "Qvt/reports/tests/run_fixture.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "testsupport/cups_server.h"

namespace labeltest {
namespace {

using namespace runtest;
using testsupport::PrivateCups;

OutputFieldEntry Entry(int field, int join = 0, int column = 0) { return {field, join, column, "", 0, 0}; }

TEST(LabelPassTest, LeadingNumberJoinsColumnsAndTheWholeText) {
  const std::vector<OutputFieldEntry> entries{Entry(5), Entry(1, 1), Entry(2, 0, 2), Entry(3, 0, 1), Entry(0),
                                              Entry(-4)};
  const auto field = [](int n) {
    LabelField f;
    f.text = n == 1 ? "A" : n == 2 ? "B" : n == 3 ? "Langer Text" : "Zeile";
    f.width = n == 3 ? 5 : 3;
    return f;
  };
  bool whole = true;
  const std::vector<LabelWrite> writes = LabelPass(entries, 5, field, &whole);
  EXPECT_FALSE(whole);
  ASSERT_EQ(writes.size(), 5u);
  EXPECT_EQ(writes[0].text, "     A  ");  // the leading number 5, then the field's width
  EXPECT_TRUE(writes[0].join);
  EXPECT_EQ(writes[1].text, "   B  ");  // after a joined entry: 1 plus the column
  EXPECT_FALSE(writes[1].join);
  EXPECT_EQ(writes[2].text, "      Lange");  // 5 plus column 1, cut to the width
  EXPECT_EQ(writes[3].text, "");            // field 0: an empty line
  EXPECT_FALSE(writes[3].join);
  EXPECT_EQ(writes[4].text, "     Zei");  // a negative number names the field too

  // The text of a text position: whole, no line end, and nothing after it.
  const auto text = [](int n) {
    LabelField f;
    f.text = n == 2 ? "Ein langer Positionstext" : "A";
    f.width = 1;
    f.wholeText = n == 2;
    return f;
  };
  const std::vector<LabelWrite> withText = LabelPass(entries, 5, text, &whole);
  EXPECT_TRUE(whole);
  ASSERT_EQ(withText.size(), 2u);
  EXPECT_EQ(withText[1].text, "Ein langer Positionstext");
  EXPECT_TRUE(withText[1].join);
}

// A printer that keeps the bytes, failing from the given write on.
class MemoryPort final : public LabelPrinterPort {
 public:
  explicit MemoryPort(std::string* bytes, int failAt = 0) : bytes_(bytes), failAt_(failAt) {}
  bool Open(const std::string& device) override { return device == "Etiketten"; }
  bool StartDocument(const std::string&) override { return true; }
  bool Write(const char* data, std::size_t size) override {
    if (failAt_ != 0 && ++writes_ >= failAt_) return false;
    bytes_->append(data, size);
    return true;
  }
  void EndDocument() override {}
  std::string LastError() const override { return "Drucker voll"; }

 private:
  std::string* bytes_;
  int failAt_;
  int writes_ = 0;
};

class TestLabels : public QVTReportEtikett {
 public:
  explicit TestLabels(std::unique_ptr<LabelPrinterPort> port) : QVTReportEtikett(std::move(port)) {}
  void OnRecord() override {
    QVTReportEtikett::OnRecord();
    if (++records == abortAfter) AbortLoop();
  }
  void OnCloseRun() override {
    log.Add("close");
    QVTReportEtikett::OnCloseRun();
  }
  void ShowError(const std::string& text) override { errors.push_back(text); }
  int abortAfter = 0;
  int records = 0;
  std::vector<std::string> errors;
  EventLog log;
};

class LabelRunTest : public RunTest {
 protected:
  void WriteNamed(const char* number, const char* name) {
    QVTMask* main = app->Files().MaskAt(1);
    main->Invalidate();
    app->Files().RoleMask(kRolePositions)->Lines().Clear();
    *main->FieldLink("bknr") = number;
    *main->FieldLink("bkname") = name;
    app->Positions().WriteX(0);
    ASSERT_EQ(main->Write(), 0);
  }
  int FieldNumber(const char* symbol) { return app->Files().GetFieldsNumber(app->Files().MaskAt(1)->FieldLink(symbol)); }
  int Width(const char* symbol) { return app->Files().MaskAt(1)->FieldLink(symbol)->GetLa(); }

  // Leading number 5; the number joined to the name, the name again on a line of its own.
  std::unique_ptr<ReportParams> Params(int copies, bool formFeed, bool oem) {
    auto params = std::make_unique<ReportParams>();
    params->outputFields = {Entry(5), Entry(FieldNumber("bknr"), 1), Entry(FieldNumber("bkname")),
                            Entry(FieldNumber("bkname"), 0, 2)};
    params->outputFieldCount = 3;
    params->copies = copies;
    params->formFeed = formFeed;
    params->oemCharset = oem;
    return params;
  }

  // Runs the labels to the end; false when PrepareRun refused.
  bool Run(TestLabels* labels, std::unique_ptr<ReportParams> params, const std::string& device) {
    labels->SetApp(app.get());
    labels->SetParams(std::move(params));
    labels->SetParent(&parent);
    labels->SetPrinter(device);
    keep = QVTLoopControlWnd::Share(labels);
    if (labels->PrepareRun() != 1) return false;
    loop = new QVTDBLoop;
    labels->SetLoop(loop);
    loop->SetParams(labels->Params());
    loop->SetRunObject(QVTLoopControlWnd::Share(labels));
    EXPECT_EQ(loop->Prepare(app.get()), 1);
    labels->StartLoopThread();
    EXPECT_TRUE(labels->log.WaitFor("close"));
    CQVTLoop::WaitForAllEnded();
    return true;
  }

  // One label as it arrives: number and name on one line, the name again below.
  std::string Label(const std::string& number, const std::string& name) {
    const auto pad = [](std::string text, int width) { text.resize(static_cast<std::size_t>(width), ' '); return text; };
    return "     " + pad(number, Width("bknr")) + " " + pad(name, Width("bkname")) + "\r\n       " +
           pad(name, Width("bkname")) + "\r\n";
  }

  std::shared_ptr<QVTLoopControlWnd> keep;
};

TEST_P(LabelRunTest, LabelsArriveByteForByteOnTheQueue) {
  if (!PrivateCups::Installed()) GTEST_SKIP() << "no CUPS server";
  PrivateCups cups({"Etiketten"});
  ASSERT_TRUE(cups.IsUp());
  setenv("CUPS_SERVER", cups.Socket().c_str(), 1);
  cupsSetServer(cups.Socket().c_str());
  WriteNamed("001", "M\xFCller");
  WriteNamed("002", "Abel");
  auto* labels = new TestLabels(nullptr);
  ASSERT_TRUE(Run(labels, Params(2, true, true), "Etiketten"));
  EXPECT_TRUE(labels->errors.empty());
  ASSERT_TRUE(testsupport::WaitFor([&] { return std::filesystem::exists(cups.Output("Etiketten")); }));
  std::ifstream in(cups.Output("Etiketten"), std::ios::binary);
  const std::string got{std::istreambuf_iterator<char>(in), {}};
  // Each record twice, "ü" as 0x81 of code page 850, one form feed at the end.
  const std::string first = Label("001", "M\x81ller");
  const std::string second = Label("002", "Abel");
  EXPECT_EQ(got, first + first + second + second + "\f");
  unsetenv("CUPS_SERVER");
  cupsSetServer(nullptr);
}

TEST_P(LabelRunTest, FormFeedAfterACancelNoneWithoutLabelsAndAFailureEndsTheRun) {
  WriteNamed("001", "Abel");
  WriteNamed("002", "Berg");
  WriteNamed("003", "Curie");
  std::string bytes;
  auto* labels = new TestLabels(std::make_unique<MemoryPort>(&bytes));
  labels->abortAfter = 1;
  ASSERT_TRUE(Run(labels, Params(1, true, false), "Etiketten"));
  EXPECT_EQ(bytes, Label("001", "Abel") + "\f");

  // No record accepted: no document, no form feed.
  bytes.clear();
  auto params = Params(1, true, false);
  params->selections.push_back(Condition("bknr", 0, "999"));
  labels = new TestLabels(std::make_unique<MemoryPort>(&bytes));
  ASSERT_TRUE(Run(labels, std::move(params), "Etiketten"));
  EXPECT_EQ(bytes, "");

  // The third write fails: reported once with the printer's text, the run ends there.
  labels = new TestLabels(std::make_unique<MemoryPort>(&bytes, 3));
  ASSERT_TRUE(Run(labels, Params(1, false, false), "Etiketten"));
  EXPECT_EQ(labels->errors, std::vector<std::string>{"Fehler beim Etikettendruck auf Etiketten: Drucker voll"});
  EXPECT_EQ(labels->records, 1);

  // A printer that cannot be opened: the run does not start.
  labels = new TestLabels(std::make_unique<MemoryPort>(&bytes));
  EXPECT_FALSE(Run(labels, Params(1, false, false), "Fehlt"));
  EXPECT_EQ(labels->errors, std::vector<std::string>{"Kann Drucker Fehlt nicht \xF6" "ffnen"});
}

INSTANTIATE_TEST_SUITE_P(Modes, LabelRunTest, ::testing::Values(tabletest::TableMode::kLocal),
                         tabletest::TableModeName);

}  // namespace
}  // namespace labeltest
