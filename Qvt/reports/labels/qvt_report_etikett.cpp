/*
 * Prints the labels of a record run as one raw document. PrepareRun opens the queue, the first
 * OnRecord starts the document, and EndLabels, reached from OnAborted and OnFinished alike, ends
 * it. FieldValue feeds the fields to LabelPass, whose pieces go through WriteRaw to the port. The
 * flags opened_, notStarted_, failed_ and ended_ carry the state between these calls: a record
 * prints only on an opened queue, before the end and with no failure so far.
 */
#include "Qvt/reports/labels/qvt_report_etikett.h"

#include <algorithm>

#include "Qvt/qvt_app.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/text/codepage.h"

namespace {

constexpr int kJobSymbolField = 301;
constexpr const char* kTitlePrefix = "Etikettendruck - ";

}  // namespace

QVTReportEtikett::QVTReportEtikett(std::unique_ptr<LabelPrinterPort> port)
    : port_(port ? std::move(port) : std::make_unique<CupsLabelPort>()) {
  subJob = kSubJobLabels;
}

// Ends a document still open when the object goes without OnAborted or OnFinished; after EndLabels
// notStarted_ is true again, so it is not ended twice.
QVTReportEtikett::~QVTReportEtikett() {
  if (opened_ && !notStarted_) port_->EndDocument();
}

void QVTReportEtikett::ShowError(const std::string& text) { QVTMessageBox(text.c_str(), kMbOk | kMbIconStop); }

int QVTReportEtikett::PrepareRun() {
  if (device_.empty() && Program() != nullptr) {
    CString name;
    if (Program()->GetDefaultPrinter(name)) device_ = name;
  }
  if (device_.empty() || !port_->Open(device_)) {
    // The literal is split after \xF6 because the hex escape would otherwise take the two f's that
    // follow as further digits.
    ShowError("Kann Drucker " + device_ + " nicht \xF6" "ffnen");
    return 0;
  }
  opened_ = true;
  return QVTLoopControlWnd::PrepareRun();
}

LabelField QVTReportEtikett::FieldValue(int number) const {
  LabelField value;
  QVTBaseApp* app = App();
  if (app == nullptr) return value;
  const DField* field = app->Files().GetKp(number);
  if (field == nullptr) return value;
  // A std::string must not be assigned a null pointer, so a field without data counts as empty
  // text.
  value.text = field->GetData() != nullptr ? field->GetData() : "";
  value.width = field->GetLa();
  // The text of a text position is written whole and ends the label.
  value.wholeText = field == app->JobFields().JobField(kJobSymbolField) && app->Positions().IsText();
  return value;
}

bool QVTReportEtikett::WriteRaw(const std::string& text, bool join) {
  const ReportParams* params = Params();
  // Goes from 1252 to 850 by way of UTF-8: "ü" is 0xFC in the text and 0x81 in the bytes sent.
  const std::string bytes = params != nullptr && params->oemCharset
                                ? platform::FromUtf8(platform::CodePage::k850,
                                                     platform::ToUtf8(platform::CodePage::k1252, text))
                                : text;
  // An empty piece skips this write, so an empty entry that is not joined sends just the CR LF.
  if (!bytes.empty() && !port_->Write(bytes.data(), bytes.size())) return false;
  if (!join && !port_->Write("\r\n", 2)) return false;
  return true;
}

void QVTReportEtikett::Fail() {
  failed_ = true;
  ShowError("Fehler beim Etikettendruck auf " + device_ + ": " + port_->LastError());
}

void QVTReportEtikett::OnRecord() {
  const ReportParams* params = Params();
  if (!failed_ && !ended_ && opened_ && params != nullptr) {
    bool printable = true;
    if (notStarted_) {
      try {
        port_->CheckState(device_);
      } catch (const QVTError& e) {
        // Set here and not through Fail, because the reason is in the exception and not in the
        // port's LastError.
        failed_ = true;
        ShowError(e.what());
        printable = false;
      }
      QVTMask* main = App() != nullptr ? App()->Files().MaskAt(1) : nullptr;
      const std::string mask = main != nullptr ? std::string(main->GetFullName()) : std::string();
      if (printable && !port_->StartDocument(kTitlePrefix + mask)) {
        Fail();
        printable = false;
      }
      if (printable) notStarted_ = false;
    }
    const int copies = std::max(1, params->copies);
    bool whole = false;
    // A text position sets whole and so ends the copies too: with copies 3 it is still written
    // once.
    for (int pass = 0; printable && pass < copies && !whole && !failed_; ++pass) {
      const std::vector<LabelWrite> writes = LabelPass(params->outputFields, params->outputFieldCount,
                                                       [this](int n) { return FieldValue(n); }, &whole);
      for (const LabelWrite& write : writes) {
        if (!WriteRaw(write.text, write.join)) {
          Fail();
          // Leaves only the loop over the pieces; failed_, set by Fail, stops the remaining
          // copies.
          break;
        }
      }
    }
  }
  // The first failure ends the run; the labels sent so far still print.
  if (failed_) AbortLoop();
  else QVTLoopControlWnd::OnRecord();
}

void QVTReportEtikett::EndLabels() {
  const ReportParams* params = Params();
  if (notStarted_) return;
  if (params != nullptr && params->formFeed) (void)WriteRaw("\f", true);
  // The document ends with the run on the loop thread, not when the last use of the run
  // object goes, which may be much later.
  port_->EndDocument();
  // notStarted_ turns a second call and the destructor into no-ops, while ended_ keeps a later
  // record from starting another document.
  notStarted_ = true;
  ended_ = true;
}

void QVTReportEtikett::OnAborted() {
  // Must come before the base's reaction, which closes the run and gives back the creator's use.
  EndLabels();
  QVTLoopControlWnd::OnAborted();
}

void QVTReportEtikett::OnFinished() {
  EndLabels();
  QVTLoopControlWnd::OnFinished();
}
