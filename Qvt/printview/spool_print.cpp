/*
 * Prints one page file on a worker thread while a modeless dialog shows the progress. The
 * constructor checks and opens the file and queues Start(), which runs the page printer in the
 * worker; progress, printer checks and the result come back as queued calls to the GUI thread. A
 * joinable worker_ is the mark for "still printing" that closing and deleting go by, and OnDone()
 * ends that state by joining it. The worker uses the dialog's members directly, so the destructor
 * has to release and join it before they go.
 */
#include "Qvt/printview/spool_print.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <filesystem>

#include "Qvt/printview/printer_check.h"
#include "platform/base/hook_registry.h"
#include "platform/files/native_name.h"
#include "platform/processes/process_identity.h"
#include "platform/text/codepage.h"

namespace {

namespace fs = std::filesystem;

// Empty: a message box.
struct SpoolMessageHook {
  using Value = std::function<void(const std::string&)>;
  static constexpr char kName[] = "qvt.spool_message";
};

void ShowMessage(const std::string& text) {
  // An empty hook tests false and leads to the box, which is shown without waiting so that the
  // caller, often the constructor, goes on.
  if (const SpoolMessageHook::Value hook = platform::ProgramHooks().Get<SpoolMessageHook>()) {
    hook(text);
    return;
  }
  auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Druckausgabe"), QString::fromStdString(text));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->show();
}

// QString::fromStdString() expects UTF-8, so the page file's 1252 title is converted first: the
// one byte FC for "ü" becomes C3 BC.
std::string Utf8(const std::string& text1252) { return platform::ToUtf8(platform::CodePage::k1252, text1252); }

}  // namespace

class SpoolPrint::Hooks final : public PrintRunHooks {
 public:
  explicit Hooks(SpoolPrint& dialog) : dialog_(dialog) {}
  bool CheckPrinter() override { return dialog_.CheckPrinterFromWorker(); }
  // Called in the worker. The queued call captures the dialog pointer and the numbers by value,
  // because this Hooks object lives on the worker's stack and may be gone when the call runs.
  void Progress(int page, int percent) override {
    SpoolPrint* dialog = &dialog_;
    QMetaObject::invokeMethod(dialog, [dialog, page, percent] { dialog->OnProgress(page, percent); },
                              Qt::QueuedConnection);
  }
  bool Cancelled() override { return dialog_.cancel_; }

 private:
  SpoolPrint& dialog_;
};

void SpoolPrint::SetMessageHook(std::function<void(const std::string&)> hook) {
  platform::ProgramHooks().Install<SpoolMessageHook>(std::move(hook));
}

// Both folders are compared in canonical form, so a temporary folder reached through a symbolic
// link still matches. An error on the way counts as a refusal.
bool SpoolPrint::IsFormPageFile(const std::string& path) {
  std::error_code ec;
  const fs::path file(path);
  if (file.filename().string().rfind("XMF", 0) != 0) return false;
  const fs::path temp = fs::temp_directory_path(ec);
  if (ec) return false;
  const fs::path folder = fs::weakly_canonical(file.parent_path(), ec);
  if (ec || folder != fs::weakly_canonical(temp, ec)) return false;
  const platform::NativeNameFacts facts = platform::LookAtNativeName(path);
  return facts.kind == platform::NativeKind::kPlainFile && facts.owner == platform::ThisAccount();
}

SpoolPrint::SpoolPrint(std::string pageFile, std::string printer, bool keep, const PrintOptions* options)
    : pageFile_(std::move(pageFile)), printer_(std::move(printer)), keep_(keep),
      options_(options ? *options : PrintOptions{}) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Druckausgabe"));
  setObjectName(QString::number(kTemplate));
  auto* grid = new QGridLayout(this);
  fileText_ = new QLabel(QStringLiteral("Drucken der Datei : "));
  fileText_->setObjectName(QString::number(kFileText));
  grid->addWidget(fileText_, 0, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Seite : ")), 1, 0);
  pageNumber_ = new QLabel;
  pageNumber_->setObjectName(QString::number(kPageNumber));
  grid->addWidget(pageNumber_, 1, 1);
  bar_ = new QProgressBar;
  bar_->setObjectName(QString::number(kProgressBar));
  bar_->setRange(0, 100);
  bar_->setValue(0);
  grid->addWidget(bar_, 2, 0, 1, 2);
  cancelButton_ = new QPushButton(QStringLiteral("Abbruch"));
  cancelButton_->setObjectName(QString::number(kCancel));
  deleteButton_ = new QPushButton(QStringLiteral("Ausgabedatei löschen"));
  deleteButton_->setObjectName(QString::number(kDeleteFile));
  deleteButton_->setEnabled(false);
  grid->addWidget(cancelButton_, 3, 0);
  grid->addWidget(deleteButton_, 3, 1);
  connect(cancelButton_, &QPushButton::clicked, this, [this] { reject(); });
  connect(deleteButton_, &QPushButton::clicked, this, [this] {
    keep_ = false;
    accept();
  });

  if (!IsFormPageFile(pageFile_)) {
    // Not ours to print or to delete.
    message_ = "Keine Seitendatei der Formularausgabe: " + pageFile_;
    // accept() removes whatever pageFile_ names, so clearing it is what protects the refused file
    // from deletion.
    pageFile_.clear();
    ShowMessage(message_);
    CloseLater();
    return;
  }
  if (!file_.Open(pageFile_)) {
    message_ = "Seitendatei kann nicht gedruckt werden: " + file_.Error();
    ShowMessage(message_);
    std::error_code ec;
    fs::remove(pageFile_, ec);
    pageFile_.clear();
    CloseLater();
    return;
  }
  setWindowTitle(QString::fromStdString(Utf8(file_.Header().title)));
  fileText_->setText(QStringLiteral("Drucken der Datei : ") + QString::fromLocal8Bit(pageFile_.c_str()));
  show();
  // Queued, so that the constructor has returned and the event loop runs before printing begins.
  QMetaObject::invokeMethod(this, [this] { Start(); }, Qt::QueuedConnection);
}

SpoolPrint::~SpoolPrint() {
  // The order matters: the worker may be waiting for an answer that this thread can no longer
  // give, so it is told to stop and woken before join(). Setting closing_ under the mutex keeps
  // the wake-up from falling between the worker's test and its wait.
  cancel_ = true;
  {
    std::lock_guard<std::mutex> lock(checkMutex_);
    closing_ = true;
  }
  checkDone_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void SpoolPrint::CloseLater() {
  QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

void SpoolPrint::Start() {
  if (started_) return;  // one print per dialog
  started_ = true;
  // The worker reads file_, printer_ and options_ in place. OnDone() is queued as its last act and
  // gets a copy of the result, since the local one ends with the thread.
  worker_ = std::thread([this] {
    Hooks hooks(*this);
    PageFilePrinter printer(file_, printer_, options_);
    const PrintRunResult result = printer.Run(hooks);
    QMetaObject::invokeMethod(this, [this, result] { OnDone(result); }, Qt::QueuedConnection);
  });
}

bool SpoolPrint::CheckPrinterFromWorker() {
  SpoolPrinterCheck* check = CurrentSpoolPrinterCheck();
  // Shared between the waiting worker and the queued call, because closing can end the wait while
  // the call still holds the answer.
  auto answer = std::make_shared<int>(-1);  // -1 until the GUI thread answered
  QMetaObject::invokeMethod(
      this,
      [this, check, answer] {
        // The check runs without the mutex: it may keep a dialog open for long, and the destructor
        // needs the same mutex to set closing_.
        const bool ok = check->CheckPrinter(printer_);
        {
          std::lock_guard<std::mutex> lock(checkMutex_);
          *answer = ok ? 1 : 0;
        }
        checkDone_.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock<std::mutex> lock(checkMutex_);
  checkDone_.wait(lock, [&] { return *answer >= 0 || closing_; });
  // Released by closing, the answer is still -1, which counts as a refusal just like 0.
  return *answer == 1;
}

void SpoolPrint::OnProgress(int page, int percent) {
  pageNumber_->setText(QString::number(page));
  if (percent != lastPercent_) {
    // The sequence 0, 40, 40, 100 sets the bar once, to 40; a finished job leaves it at its last
    // value in between.
    if (percent > 0 && percent < 100) bar_->setValue(percent);
    lastPercent_ = percent;
  }
}

void SpoolPrint::OnDone(const PrintRunResult& result) {
  // The thread has nothing left to do but return, so join() is short. From here on reject(),
  // accept() and closeEvent() treat the dialog as idle.
  if (worker_.joinable()) worker_.join();
  result_ = result;
  if (!result.error.empty()) {
    Fail(result.error);
    return;
  }
  if (keep_ && !closeWhenDone_) {
    deleteButton_->setEnabled(true);
    return;
  }
  accept();
}

void SpoolPrint::Fail(const std::string& text) {
  // Nothing more is printed; the page file stays until the user deletes it.
  message_ = text;
  ShowMessage(text);
  fileText_->setText(QString::fromStdString(text));
  deleteButton_->setEnabled(true);
  // Uses close() and not accept(), so the page file of a failed job is kept even when the user has
  // already dismissed the dialog.
  if (closeWhenDone_) close();
}

void SpoolPrint::reject() {
  // The first call while printing sets cancel_, the second hides the dialog and leaves the closing
  // to OnDone(). Once the worker is joined, a single call closes and does not touch the page file.
  if (worker_.joinable()) {
    if (!cancel_) {
      cancel_ = true;  // the worker stops after the current page
      return;
    }
    closeWhenDone_ = true;  // closes when the worker has ended
    hide();
    return;
  }
  close();
}

void SpoolPrint::accept() {
  // The worker may still be reading the page file, so it is not removed before OnDone() has joined
  // the thread.
  if (worker_.joinable()) return;
  if (!pageFile_.empty()) {
    std::error_code ec;
    fs::remove(pageFile_, ec);
    pageFile_.clear();
  }
  close();
}

void SpoolPrint::closeEvent(QCloseEvent* event) {
  if (worker_.joinable()) {
    // The dialog deletes itself on close, so the event is refused while the worker runs and
    // counted as one press of "Abbruch".
    event->ignore();
    reject();
    return;
  }
  event->accept();
}
