// The attachment that carries an application's documents, and the installed windows,
// reached through a forwarding DocumentUi so that an installation made later still counts.
#include "Qvt/app/documents/attached_documents.h"

#include <utility>

#include "Qvt/app/documents/document_values.h"
#include "Qvt/app/qvt_app.h"
#include "platform/base/hook_registry.h"

namespace qvtdocs {

namespace {

// The registry entry is a bare pointer, so the registry does not own the windows; null stands for
// the default ones.
struct DocumentUiHook {
  using Value = DocumentUi*;
  static constexpr char kName[] = "qvt.document_ui";
};
struct DocumentFormMakerHook {
  using Value = FormMaker;
  static constexpr char kName[] = "qvt.document_form_maker";
};

// Looks the windows up anew at each call, so nothing here keeps a pointer to replaced windows. The
// fallback is made on first use and shared by the applications that run without installed windows.
DocumentUi& CurrentUi() {
  static DocumentUi fallback;
  DocumentUi* ui = platform::ProgramHooks().Get<DocumentUiHook>();
  return ui != nullptr ? *ui : fallback;
}

class InstalledUi final : public DocumentUi {
 public:
  bool WaitForCounter(DocumentHost& host) override { return CurrentUi().WaitForCounter(host); }
  void StatusText(const CString& text) override { CurrentUi().StatusText(text); }
  int AskYesNo(const CString& text) override { return CurrentUi().AskYesNo(text); }
  void ShowWarning(const CString& text) override { CurrentUi().ShowWarning(text); }
  void ShowMessage(const CString& text) override { CurrentUi().ShowMessage(text); }
  void Beep() override { CurrentUi().Beep(); }
  void ShowNumberedMessage(int n) override { CurrentUi().ShowNumberedMessage(n); }
};

// Holds the host, the forwarding windows and the AppDocuments built over both, so that one object
// attached to the application carries the whole document state.
class AttachedDocuments final : public DocumentOperations {
 public:
  // The form maker is fetched once, here: one installed later does not reach this attachment,
  // whereas installed windows are looked up at each call.
  explicit AttachedDocuments(QVTApp& app) : host(app), documents(host, ui) {
    host.SetFormMaker(platform::ProgramHooks().Get<DocumentFormMakerHook>());
  }

  void SetLockedDocument(std::int64_t link) override { documents.SetLockedDocument(link); }
  std::int64_t LockedDocument() const override { return documents.LockedDocument(); }
  void SetSourceNumber(const CString& number) override { documents.SetSourceNumber(number); }
  void SetPendingKey(const CString& key) override { host.SetPendingKey(key); }
  CString PendingKey() const override { return host.PendingKey(); }
  // Keeps the count and the "__storno" field in step. With a count of 1, AppDocuments::Store
  // commits after the bookings and writes neither lines nor head.
  void SetReversal(bool on) override {
    host.SetReversalCount(on ? 1 : 0);
    if (host.HasSystemField("__storno")) host.SetSystemField("__storno", on ? "1" : "0");
  }
  int LoadedKind() const override { return documents.LoadedKind(); }
  // Can differ from LoadedKind: when function 5 loads a source of kind 3, LoadDocumentLines keeps
  // 3 as the loaded kind but rewrites head field 4 to 5.
  int HeadFunction() const override { return FieldNumber(host.HeadField(4)); }
  CString DocumentNumber() const override { return documents.DocumentNumber(); }
  void TakeNextNumber(const CString& next) override { documents.TakeNextNumber(next); }
  void ShowDocumentNumber() override { documents.ShowDocumentNumber(); }
  void BelegNummer() override { documents.BelegNummer(); }
  int LockDocumentNumber() override { return documents.LockDocumentNumber(); }
  int PrepareDocumentNumber() override { return documents.PrepareDocumentNumber(); }
  void LoadDocumentLines() override { documents.LoadDocumentLines(); }
  int StoreDocument() override { return documents.StoreDocument(); }
  int StoreAndPrintDocument() override { return documents.StoreAndPrintDocument(); }
  int PrintDocument() override { return documents.PrintDocument(); }
  // Goes straight to the printer: unlike PrintDocument it neither fixes the number nor runs the
  // print hooks afterwards.
  int PrintBeleg(std::int32_t first, std::int32_t last, bool single, bool spool, bool preview) override {
    return documents.Printer().PrintBeleg(first, last, single, spool, preview);
  }
  int RunLabelHook() override { return documents.RunLabelHook(); }
  int InitForScript(int function) override { return documents.InitForScript(function); }
  int StartForScript(const CString& number, std::int64_t link) override {
    return documents.StartForScript(number, link);
  }
  int StoreForScript() override { return documents.StoreForScript(); }

  // The order of these members matters: documents keeps references to host and ui, so it must be
  // constructed after them and destroyed before them.
  QVTAppDocumentHost host;
  InstalledUi ui;
  AppDocuments documents;
};

AttachedDocuments& Attached(QVTApp& app) {
  auto* attached = dynamic_cast<AttachedDocuments*>(app.DocumentsAttachment());
  // The cast gives null both when nothing is attached and when the attachment is of another type;
  // either way a new one is attached.
  if (attached == nullptr) {
    auto made = std::make_unique<AttachedDocuments>(app);
    // The pointer is taken before the move, which leaves made empty.
    attached = made.get();
    app.AttachDocuments(std::move(made));
  }
  return *attached;
}

}  // namespace

DocumentUi* SetDocumentUi(DocumentUi* ui) {
  return platform::ProgramHooks().Install<DocumentUiHook>(ui);
}

void SetDocumentFormMaker(FormMaker maker) {
  platform::ProgramHooks().Install<DocumentFormMakerHook>(std::move(maker));
}

// Shares one attachment with DocumentHostOf; whichever is called first creates it.
AppDocuments& DocumentsOf(QVTApp& app) { return Attached(app).documents; }

QVTAppDocumentHost& DocumentHostOf(QVTApp& app) { return Attached(app).host; }

}  // namespace qvtdocs
