// The attachment that carries an application's documents, and the installed windows,
// reached through a forwarding DocumentUi so that an installation made later still counts.
#include "Qvt/app/documents/attached_documents.h"

#include <atomic>
#include <mutex>

#include "Qvt/app/qvt_app.h"

namespace qvtdocs {

namespace {

std::atomic<DocumentUi*> installedUi{nullptr};
std::mutex makerMutex;
FormMaker installedMaker;  // guarded by makerMutex

DocumentUi& CurrentUi() {
  static DocumentUi fallback;
  DocumentUi* ui = installedUi.load();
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

class AttachedDocuments final : public QVTApp::Attachment {
 public:
  explicit AttachedDocuments(QVTApp& app) : host(app), documents(host, ui) {
    const std::lock_guard lock(makerMutex);
    host.SetFormMaker(installedMaker);
  }
  QVTAppDocumentHost host;
  InstalledUi ui;
  AppDocuments documents;
};

AttachedDocuments& Attached(QVTApp& app) {
  auto* attached = dynamic_cast<AttachedDocuments*>(app.DocumentsAttachment());
  if (attached == nullptr) {
    auto made = std::make_unique<AttachedDocuments>(app);
    attached = made.get();
    app.AttachDocuments(std::move(made));
  }
  return *attached;
}

}  // namespace

DocumentUi* SetDocumentUi(DocumentUi* ui) { return installedUi.exchange(ui); }

void SetDocumentFormMaker(FormMaker maker) {
  const std::lock_guard lock(makerMutex);
  installedMaker = std::move(maker);
}

AppDocuments& DocumentsOf(QVTApp& app) { return Attached(app).documents; }

QVTAppDocumentHost& DocumentHostOf(QVTApp& app) { return Attached(app).host; }

}  // namespace qvtdocs
