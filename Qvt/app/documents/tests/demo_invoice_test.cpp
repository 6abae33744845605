// An invoice of the demo installation in its record maintenance, on local files and
// through the table server: a new document of function 1 takes the counter's number,
// lines keyed by article number and chosen in the info list take the article's name,
// price and tax key, the mask's hook makes each line's amount its quantity times its
// price, the head's total adds the amounts, and storing books every item line's
// quantity out of its article's stock through the function's booking rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Qvt/app/documents/app_documents.h"
#include "Qvt/app/documents/attached_documents.h"
#include "Qvt/app/documents/document_values.h"
#include "Qvt/app/documents/tests/demo_documents.h"
#include "Qvt/app/documents/tests/fake_document_host.h"
#include "Qvt/app/lookup_seams.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/lines/pos_line_editor.h"
#include "Qvt/app/lines/line_layout.h"
#include "Qvt/app/lines/line_window.h"
#include "Qvt/app/tests/app_fixture.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "examples/demo_installation/demo_installation.h"

namespace {

struct InvoiceVerwReleaser {
  void operator()(QVTVerw* verw) const {
    verw->CloseAll();
    verw->Uses().Release();
  }
};

class QuietLineWindow final : public PosLineWindow {
 public:
  void Activate() override {}
  void Deactivate() override {}
};

// The info list "chooses" the nut "1002".
bool ChooseTheNut(QVTApp& owner, const InfoListLookup& lookup) {
  DField* key = lookup.mask->FieldFace().KeyFields().GetKeyField(lookup.mask->FieldFace(), 1);
  key->Copy("1002");
  if (lookup.mask->Read(1, key, 0) != 0) return false;
  owner.RecordLinks().Push(lookup.mask->GetCurrent());
  return true;
}

std::string Trimmed(const char* text) {
  std::string value = text != nullptr ? text : "";
  while (!value.empty() && value.front() == ' ') value.erase(0, 1);
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value;
}

class DemoInvoice : public apptest::AppTest, public ::testing::WithParamInterface<tabletest::TableMode> {
 protected:
  void SetUp() override {
    doctest::StartTableMode(mode_, GetParam(), Folder());
    demo::WriteDemoRecords(Folder());
    previousUi_ = qvtdocs::SetDocumentUi(&ui_);
    previousOpener_ = SetPosLineWindowOpener([](LineWindowContext&, const PosLineLayout&, std::shared_ptr<PosLineView>) {
      return std::unique_ptr<PosLineWindow>(new QuietLineWindow);
    });
    // The demo's definition gives its documents no reference record: a new one starts
    // from key entry.
    verw_.reset(new QVTVerw(AppRecord{.job = 1, .appName = "BK", .subJob = 1, .name = "Belege"}));
    verw_->Create(9, false);
    ASSERT_TRUE(verw_->OpenApp("BK", false));
    verw_->Pages().Build();
    verw_->OnOpenWindow(nullptr, false);
    qvtdocs::DocumentsOf(*verw_);
    verw_->SetMode(QVTBaseApp::kModeDocument);
    verw_->RestartEntry(verwkind::kDocuments, 1);
  }
  void TearDown() override {
    verw_.reset();
    SetPosLineWindowOpener(previousOpener_);
    qvtdocs::SetDocumentUi(previousUi_);
    mode_.reset();
  }
  void Command(int command) { verw_->OnFunctionKey(0, command); }
  // The line editor's field takes text, then Enter.
  void Enter(const char* text) {
    verw_->Lines().TakeLineText(text);
    Command(shellcmd::kEnter);
  }
  // The quantity keyed into a line whose name and price the article gave.
  void KeyQuantity(const char* quantity) {
    ASSERT_EQ(verw_->State().Mode(), verwmode::kLineField);
    Command(shellcmd::kEnter);  // the name as the article gave it
    Enter(quantity);
    Command(shellcmd::kEnter);  // the price
    Command(shellcmd::kEnter);  // the tax key
    Command(shellcmd::kEnter);  // the amount, which the hook computes
    ASSERT_EQ(verw_->State().Mode(), verwmode::kLines);
  }
  std::string Stock(const char* article) {
    QVTMask articles(0, nullptr);
    articles.Open("AR", "", false);
    articles.Invalidate();
    *articles.FieldLink("arnr") = article;
    if (articles.Read(1, articles.FieldLink("arnr"), 0) != 0) return "?";
    return Trimmed(articles.FieldLink("arbestand")->GetData());
  }

  std::optional<tabletest::TableModeSession> mode_;
  doctest::RecordingUi ui_;
  qvtdocs::DocumentUi* previousUi_ = nullptr;
  PosLineWindowOpener previousOpener_;
  std::unique_ptr<QVTVerw, InvoiceVerwReleaser> verw_;
};

INSTANTIATE_TEST_SUITE_P(Tables, DemoInvoice,
                         ::testing::Values(tabletest::TableMode::kLocal, tabletest::TableMode::kServer),
                         tabletest::TableModeName);

TEST_P(DemoInvoice, LinesByKeyAndFromTheInfoListAreTotalledNumberedAndBooked) {
  const std::string number = doctest::StoredCounter();
  Command(shellcmd::kChange);  // a new document under the counter's number
  ASSERT_EQ(verw_->State().Mode(), verwmode::kDocument);
  Command(shellcmd::kLines);
  ASSERT_EQ(verw_->State().Mode(), verwmode::kLines);

  EXPECT_FALSE(verw_->Links().Questions().IsChanged());
  Enter("1001");
  KeyQuantity("8");
  // A keyed line is data not stored yet: leaving would ask.
  EXPECT_TRUE(verw_->Links().Questions().IsChanged());
  const InfoListRunner previous = SetInfoListRunner(ChooseTheNut);
  Command(shellcmd::kInfoList);
  SetInfoListRunner(previous);
  KeyQuantity("8");
  Enter("2001");
  KeyQuantity("1");

  QVTMask* positions = verw_->Files().MaskAt(2);
  ASSERT_EQ(positions->Lines().Count(), 3);
  struct Expected {
    const char* article;
    const char* name;
    const char* price;
    const char* taxKey;
    const char* amount;
  };
  const Expected lines[] = {{"1001", "Schraube M6", "0.25", "1", "2.00"},
                            {"1002", "Mutter M6", "0.10", "1", "0.80"},
                            {"2001", "Fachbuch Schrauben", "24.90", "2", "24.90"}};
  for (int n = 1; n <= 3; ++n) {
    const Expected& line = lines[n - 1];
    SCOPED_TRACE(line.article);
    positions->Lines().Read(n);
    EXPECT_EQ(Trimmed(positions->FieldLink("bpart")->GetData()), line.article);
    EXPECT_EQ(Trimmed(positions->FieldLink("bpname")->GetData()), line.name);
    EXPECT_EQ(Trimmed(positions->FieldLink("bppreis")->GetData()), line.price);
    EXPECT_EQ(Trimmed(positions->FieldLink("bpsteuer")->GetData()), line.taxKey);
    EXPECT_EQ(Trimmed(positions->FieldLink("bpbetrag")->GetData()), line.amount);
  }

  Command(shellcmd::kOk);  // the lines are done
  ASSERT_EQ(verw_->State().Mode(), verwmode::kDocumentClose);
  Command(shellcmd::kOk);  // stored and booked
  ASSERT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);
  EXPECT_TRUE(ui_.warnings.empty()) << ui_.warnings.front();

  ASSERT_TRUE(doctest::HeadStored(number));
  EXPECT_EQ(doctest::StoredCounter(), std::to_string(std::stoi(number) + 1));
  QVTMask* head = verw_->Files().MaskAt(1);
  head->clearbuf();
  *head->FieldLink("bknr") = number.c_str();
  ASSERT_EQ(head->Read(1, head->FieldLink("bknr"), 0), 0);
  EXPECT_EQ(Trimmed(head->FieldLink("bksumme")->GetData()), "27.70");
  EXPECT_EQ(Stock("1001"), "992");
  EXPECT_EQ(Stock("1002"), "1992");
  EXPECT_EQ(Stock("2001"), "19");
}

// Two stations key an invoice at once: both show the counter's number; the other station
// stores first, and this one is told the number its invoice gets when it stores.
TEST_P(DemoInvoice, AnInvoiceWhoseNumberWasTakenMeanwhileIsToldItsNewNumber) {
  const std::string shown = doctest::StoredCounter();
  Command(shellcmd::kChange);
  Command(shellcmd::kLines);
  Enter("1001");
  KeyQuantity("2");
  Command(shellcmd::kOk);
  ASSERT_EQ(verw_->State().Mode(), verwmode::kDocumentClose);

  {
    doctest::AppPtr other = doctest::OpenInvoices();
    ASSERT_NE(other, nullptr);
    qvtdocs::QVTAppDocumentHost host(*other);
    doctest::RecordingUi otherUi;
    qvtdocs::AppDocuments documents(host, otherUi);
    documents.LoadDocumentLines();
    ASSERT_EQ(documents.PrepareDocumentNumber(), shellcmd::kOk);
    ASSERT_EQ(documents.StoreDocument(), shellcmd::kOk);
    other->Parameters().bn_unlock();
  }
  ASSERT_TRUE(doctest::HeadStored(shown));

  Command(shellcmd::kOk);
  ASSERT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);
  const std::string given = std::to_string(std::stoi(shown) + 1);
  EXPECT_TRUE(doctest::HeadStored(given));
  EXPECT_EQ(doctest::StoredCounter(), std::to_string(std::stoi(shown) + 2));
  const CString told = "Die Belegnummer " + shown + " ist inzwischen vergeben.\nDer Beleg erh\xE4lt die Nummer " + given + ".";
  EXPECT_EQ(std::count(ui_.messages.begin(), ui_.messages.end(), told), 1) << (ui_.messages.empty() ? "" : ui_.messages.front());
  EXPECT_EQ(Stock("1001"), "998");
}

// What is typed into a line's fields under the German notation: each field takes a
// number as the mask's fields do (decimal comma, "." between thousands, the same
// refusals and reasons), a text field keeps the text as typed; the window shows stored
// numbers in the same notation.
TEST_P(DemoInvoice, TypedLineValuesAreReadAsTheMasksFieldsReadThem) {
  Command(shellcmd::kChange);
  ASSERT_EQ(verw_->State().Mode(), verwmode::kDocument);
  Command(shellcmd::kLines);
  ASSERT_EQ(verw_->State().Mode(), verwmode::kLines);
  constexpr const char* kNoNumber = "Die Eingabe ist keine Zahl.";
  constexpr const char* kWhole = "Das Feld nimmt nur ganze Zahlen auf.";
  struct Case {
    const char* field;  // the position mask's field
    int enters;         // Enter presses from the line's first field to it
    const char* typed;
    const char* stored;  // the field's own text, trimmed; null when refused
    const char* reason;  // the message when refused
  };
  const Case cases[] = {
      {"bppreis", 2, "0,15", "0.15", nullptr},       {"bppreis", 2, "1,5", "1.50", nullptr},
      {"bppreis", 2, "6,50", "6.50", nullptr},       {"bppreis", 2, "1.234,50", "1234.50", nullptr},
      {"bppreis", 2, "-1,5", "-1.50", nullptr},      {"bppreis", 2, "1.5", "1.50", nullptr},
      {"bppreis", 2, "abc", nullptr, kNoNumber},     {"bppreis", 2, "", "0.00", nullptr},
      {"bpmenge", 1, "1,5", nullptr, kWhole},        {"bpmenge", 1, "6,50", nullptr, kWhole},
      {"bpmenge", 1, "0,15", nullptr, kWhole},       {"bpmenge", 1, "1.234,50", nullptr, kWhole},
      {"bpmenge", 1, "-1,5", nullptr, kWhole},       {"bpmenge", 1, "1.234", "1234", nullptr},
      {"bpmenge", 1, "-2", "-2", nullptr},           {"bpmenge", 1, "x1", nullptr, kNoNumber},
      {"bpmenge", 1, "", "0", nullptr},              {"bpname", 0, "1,5", "1,5", nullptr},
      {"bpname", 0, "Schraube, lang", "Schraube, lang", nullptr},
  };
  QVTMask* positions = verw_->Files().MaskAt(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " <- \"" + c.typed + "\"");
    const std::size_t boxes = boxes_.shown().size();
    Enter("1001");
    ASSERT_EQ(verw_->State().Mode(), verwmode::kLineField);
    for (int n = 0; n < c.enters; ++n) Command(shellcmd::kEnter);
    const std::size_t field = verw_->Lines().LineEditor()->CurrentField();
    Enter(c.typed);
    if (c.reason != nullptr) {
      ASSERT_EQ(boxes_.shown().size(), boxes + 1);
      EXPECT_EQ(boxes_.shown().back().text, c.reason);
      // The field keeps the focus, and the line is not stored.
      EXPECT_EQ(verw_->State().Mode(), verwmode::kLineField);
      EXPECT_EQ(verw_->Lines().LineEditor()->CurrentField(), field);
      const std::int32_t count = positions->Lines().Count();
      Command(shellcmd::kEscape);
      ASSERT_EQ(verw_->State().Mode(), verwmode::kLines);
      EXPECT_EQ(positions->Lines().Count(), count);
      continue;
    }
    EXPECT_EQ(boxes_.shown().size(), boxes);
    while (verw_->State().Mode() == verwmode::kLineField) Command(shellcmd::kEnter);
    ASSERT_EQ(verw_->State().Mode(), verwmode::kLines);
    positions->Lines().Read(positions->Lines().Count());
    EXPECT_EQ(Trimmed(positions->FieldLink(c.field)->GetData()), c.stored);
  }
  // The window shows the stored prices in the German notation: the line of "1,5" shows
  // "1,50", that of "1.234,50" "1234,50".
  // A click on another field of the line takes and checks the field it leaves first:
  // "1,5" in the quantity is refused there, and the editing stays in the quantity.
  Enter("1001");
  Command(shellcmd::kEnter);  // the name; now the quantity
  const std::size_t quantity = verw_->Lines().LineEditor()->CurrentField();
  verw_->Lines().TakeLineText("1,5");
  const std::size_t before = boxes_.shown().size();
  verw_->Lines().OnLineRequest(verwreq::kEditLineField, 0, static_cast<std::intptr_t>(quantity + 1));
  ASSERT_EQ(boxes_.shown().size(), before + 1);
  EXPECT_EQ(boxes_.shown().back().text, kWhole);
  EXPECT_EQ(verw_->Lines().LineEditor()->CurrentField(), quantity);
  // "2" is taken, and the click moves on to the price.
  verw_->Lines().TakeLineText("2");
  verw_->Lines().OnLineRequest(verwreq::kEditLineField, 0, static_cast<std::intptr_t>(quantity + 1));
  EXPECT_EQ(boxes_.shown().size(), before + 1);
  EXPECT_EQ(verw_->Lines().LineEditor()->CurrentField(), quantity + 1);
  Command(shellcmd::kEscape);
  ASSERT_EQ(verw_->State().Mode(), verwmode::kLines);

  verw_->Lines().GoToLine(1);
  const PosLineSnapshot shown = verw_->Lines().LineEditor()->View().Snapshot();
  std::vector<std::string> texts;
  for (const std::optional<PosLine>& row : shown.rows)
    if (row) texts.insert(texts.end(), row->fields.begin(), row->fields.end());
  for (const char* expected : {"1,50", "1234,50", "0,15", "1234"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "1234.50"), texts.end());
  Command(shellcmd::kEscape);
}

}  // namespace
