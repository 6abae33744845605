// The invoice of the demo's application printed with a recording form over its real
// masks: the prints and spool copies of its parameters, the function's form in the form
// folder, at most "patextlimit" text lines per item with the item end after the last one
// printed, and a document without lines giving the text group once.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Qvt/app/documents/app_documents.h"
#include "Qvt/app/documents/qvt_app_document_host.h"
#include "Qvt/app/documents/tests/demo_documents.h"
#include "Qvt/app/documents/tests/fake_document_host.h"
#include "Qvt/app/tests/app_fixture.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/qvt_mask.h"

namespace {

using namespace qvtdocs;

class DemoPrint : public apptest::AppTest {
 protected:
  void Open(const std::map<std::string, std::string>& parameters) {
    doctest::WriteParameters(1, parameters);
    app_ = doctest::OpenInvoices();
    ASSERT_NE(app_, nullptr);
    host_ = std::make_unique<QVTAppDocumentHost>(*app_);
    host_->SetFormMaker([this](QVTApp& app, const FormRequest& request) -> std::unique_ptr<DocumentForm> {
      log_.made.push_back(request);
      QVTMask* lines = app.Files().RoleMask(kRolePositions);
      return std::make_unique<doctest::FakeForm>(log_, [lines] {
        CString text(lines->FieldLink(lines->IsText() ? "bptext" : "bpname")->GetData());
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
      });
    });
    docs_ = std::make_unique<AppDocuments>(*host_, ui_);
    docs_->LoadDocumentLines();
  }

  // Appends an item announcing texts text lines, or a text line.
  void Append(const char* name, int texts, bool text = false) {
    QVTMask* lines = app_->Files().RoleMask(kRolePositions);
    const std::int32_t n = lines->Lines().Count() + 1;
    lines->Lines().Insert(n);
    if (text) {
      app_->Positions().TextLine(lines, name);
    } else {
      lines->clearbuf();
      lines->SetRecType(0);
      *lines->FieldLink("bpname") = name;
      *lines->FieldLink("bpnr") = std::to_string(texts).c_str();
    }
    lines->Lines().Write(n);
    lines->SetRecType(0);
  }

  std::vector<std::string> Outputs(std::size_t form) const {
    // Each form's calls run from "hook71" to "end71".
    std::vector<std::string> out;
    std::size_t seen = 0;
    for (const std::string& call : log_.calls) {
      if (call == "hook71") ++seen;
      if (seen == form + 1 && (call.rfind("out ", 0) == 0 || call.rfind("fit ", 0) == 0)) out.push_back(call);
    }
    return out;
  }

  doctest::AppPtr app_;
  std::unique_ptr<QVTAppDocumentHost> host_;
  doctest::RecordingUi ui_;
  std::unique_ptr<AppDocuments> docs_;
  doctest::FormLog log_;
};

TEST_F(DemoPrint, PrintsAndSpoolCopiesWithAtMostTheTextLimitPerItem) {
  Open({{"paform", "rech_a"}, {"padruck", "2"}, {"paspool", "1"}, {"patextlimit", "2"}});
  Append("A", 3);
  Append("T1", 0, true);
  Append("T2", 0, true);
  Append("T3", 0, true);
  Append("B", 0);
  EXPECT_EQ(docs_->PrintDocument(), shellcmd::kOk);
  EXPECT_TRUE(ui_.messages.empty()) << ui_.messages.front();
  ASSERT_EQ(log_.made.size(), 3u);
  EXPECT_EQ(log_.made[0].path, host_->FormFolder() + "RECH_A.FR");
  EXPECT_EQ(log_.made[0].parameters, "Rechnung");
  EXPECT_EQ(log_.made[2].spoolName, "QVT1bp00");
  EXPECT_EQ(std::count(log_.calls.begin(), log_.calls.end(), "spool QVT1bp00 1"), 1);
  const std::vector<std::string> expected = {"fit 3",   "out 1:A", "out 2:T1", "out 2:T2",
                                             "out 4:A", "fit 1",   "out 1:B",  "out 4:B"};
  for (std::size_t form = 0; form < 3; ++form) {
    SCOPED_TRACE(form);
    EXPECT_EQ(Outputs(form), expected);
  }
  // The lines are as they were.
  EXPECT_EQ(host_->LineCount(), 5);
}

TEST_F(DemoPrint, ADocumentWithoutLinesGivesTheTextGroupOnce) {
  Open({{"paform", "rech"}, {"padruck", "1"}});
  EXPECT_EQ(docs_->PrintDocument(), shellcmd::kOk);
  ASSERT_EQ(log_.made.size(), 1u);
  const std::vector<std::string> expected = {"out 2:"};
  EXPECT_EQ(Outputs(0), expected);
}

}  // namespace
