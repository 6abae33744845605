#include "Qvt/print/qvt_form.h"

#include <QBuffer>
#include <QByteArray>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "Qvt/print/form_spool.h"
#include "Qvt/print/paged_metafile.h"
#include "platform/files/path_below.h"
#include "platform/text/codepage.h"

namespace qvtprint {

namespace fs = std::filesystem;

const char* OutputKindName(int kind) {
  switch (kind) {
    case kOutputNoRecType: return "NORECTYPE";
    case kOutputData: return "DATA";
    case kOutputText: return "TEXT";
    case kOutputScreenPage: return "SCREENPAGE";
    case kOutputEndData: return "ENDDATA";
    case kOutputMeta: return "META";
    case kOutputEndPage: return "ENDPAGE";
    case kOutputStartPage: return "STARTPAGE";
    default: return "INVALID";
  }
}

int OutputGroupId(int kind) {
  switch (kind) {
    case kOutputNoRecType: return 0;
    case kOutputData: return 8;
    case kOutputText: return 9;
    case kOutputScreenPage: return 1;
    case kOutputEndData: return 18;
    default: return -1;
  }
}

int GroupKind(int groupId) {
  switch (groupId) {
    case 8: return kOutputData;
    case 9: return kOutputText;
    case 1: return kOutputScreenPage;
    case 18: return kOutputEndData;
    default: return kOutputNoRecType;
  }
}

std::string PageFailureMessage(const std::string& title, int result) {
  std::string text = title + " - Fehler beim Drucken";
  if (result == kPageDiskFull) text += " - nicht genug Plattenplatz";
  if (result == kPageNoMemory) text += " - nicht genug Hauptspeicher";
  return text;
}

namespace {

// Whether path lies inside folder (both made absolute and normal first), also where
// links are followed: a link inside the folder that points out of it leads out.
bool Inside(const fs::path& path, const fs::path& folder) {
  const fs::path p = fs::absolute(path).lexically_normal();
  const fs::path f = fs::absolute(folder).lexically_normal();
  const fs::path rel = p.lexically_relative(f);
  if (rel.empty() || *rel.begin() == ".." || rel == ".") return false;
  return platform::StaysBelow(platform::FromUtf8(platform::CodePage::k1252, f.string()),
                              platform::FromUtf8(platform::CodePage::k1252, rel.string()));
}

}  // namespace

QVTForm::QVTForm(std::string formName, std::string title, std::string parameterName,
                 FormDocument document, std::string outputFile, int preview, FormServices services)
    : formName_(std::move(formName)), title_(std::move(title)),
      parameterName_(std::move(parameterName)), document_(std::move(document)),
      services_(std::move(services)) {
  preview_ = preview > 0 ? 1 : preview < 0 ? -1 : 0;
  if (!outputFile.empty()) outputFile_ = ResolveOutputFile(outputFile);
  if (parameterName_.empty()) parameterName_ = document_.templateName;
  if (document_.flags & kDocTraceLog) OpenTrace();
}

QVTForm::~QVTForm() {
  if (FormPreview* preview = previewWindow_.exchange(nullptr)) preview->DocumentComplete();
  layout_.reset();
  headLayout_.reset();
  if (device_ && device_->PageOpen()) device_->EndPage();
  device_.reset();
  // A page file nobody took over is ours to remove: one still written, or one handed over
  // for printing in reverse order that the GUI thread never printed.
  if ((pageFile_ || handedOver_) && !pageFilePath_.empty()) {
    pageFile_.reset();
    std::remove(pageFilePath_.c_str());
  }
  ownPreview_.reset();
}

std::string QVTForm::ResolveOutputFile(const std::string& name) const {
  // Output files named by parameters or scripts stay in the user's folder.
  const fs::path folder = services_.userFolder.empty() ? fs::current_path() : fs::path(services_.userFolder);
  const fs::path path = fs::path(name).is_absolute() ? fs::path(name) : folder / name;
  if (!Inside(path, folder))
    throw QVTFormError("Ausgabedatei au\xDF" "erhalb des Benutzerverzeichnisses: " + name);
  return fs::absolute(path).lexically_normal().string();
}

std::string QVTForm::ChosenOutputFile() const {
  // Not confined to the user's folder: a file the person picked in the printer set-up is
  // no name a document or script could have slipped in.
  return fs::absolute(fs::path(services_.defaultOutputFile)).lexically_normal().string();
}

void QVTForm::OpenTrace() {
  // Beside the program's main folder, named after the form with ".trc"; no chdir.
  fs::path name = fs::path(formName_).filename();
  name.replace_extension(".trc");
  traceFile_ = (fs::path(services_.mainFolder.empty() ? "." : services_.mainFolder) / name).string();
}

int QVTForm::PrepareSpool(const std::string& name, int number) {
  spool_ = std::make_unique<FormSpool>();
  const std::string folder = services_.spoolFolder ? services_.spoolFolder() : std::string();
  spool_->Prepare(folder.empty() ? services_.userFolder : folder, name, number);
  outputFile_ = spool_->OutputFile();
  return 1;
}

int QVTForm::EvaluateCondition() {
  if (cancelled_) return -1;
  conditionResult_ = !document_.condition || document_.condition();
  conditionDone_ = true;
  return conditionResult_ ? 1 : 0;
}

bool QVTForm::FitsOnPage(int lines) const { return !layout_ || layout_->FitsOnPage(lines); }

int QVTForm::OnOutput(int kind) {
  if (cancelled_) throw QVTBreak();
  if (!conditionDone_) conditionResult_ = !document_.condition || document_.condition();
  struct Clear {
    QVTForm& f;
    ~Clear() { f.conditionDone_ = false; f.conditionResult_ = false; }
  } clear{*this};
  if (!conditionResult_ || !document_.severalGroups) return 0;
  if (notStarted_) {
    OpenOutput();
    layout_->OutputGroups(flags::BeginPrint, kOutputNoRecType);
  }
  if (kind >= 0 && kind <= 9) {
    const int id = OutputGroupId(kind);
    bool has = false;
    for (const LayoutGroup* g : document_.groups) has = has || (id >= 0 && g->Id() == id);
    if (has) layout_->OutputGroups(flags::AutoReset, kind);
  } else if (kind == kOutputEndPage) {
    if (layout_->PageOpen()) layout_->OutputGroups(flags::EndPage, kOutputEndPage);
    if (layout_->PageOpen()) layout_->EndPage();
  } else if (kind == kOutputStartPage) {
    if (!layout_->PageOpen()) layout_->OutputGroups(flags::StartPage, kOutputStartPage);
    if (!layout_->PageOpen()) layout_->StartPage();
  }
  return 0;
}

namespace {

// Texts of forms and records are 1252; Qt and the file system take UTF-8.
QString FromWindows(const std::string& text) {
  return QString::fromStdString(platform::ToUtf8(platform::CodePage::k1252, text));
}

constexpr std::uint32_t kAllFields = kFieldOrientation | kFieldPaper | kFieldPaperSource | kFieldPrintQuality;

}  // namespace

bool QVTForm::ReadFormParameters(const std::string& name, bool* printerSetUp) {
  *printerSetUp = false;
  FormParameters parameters;
  if (!services_.readParameters || !services_.readParameters(name, &parameters)) return false;
  const PrinterServices& printers = services_.printers;
  margins_ = parameters.margins;
  std::optional<PrinterSettings> fallback;
  const bool onDefaultPrinter = parameters.printer.empty() || parameters.printer == kDefaultSetting;
  if (onDefaultPrinter) {
    printer_ = services_.defaultPrinter;
    fallback = printers.queueSettings ? printers.queueSettings(printer_)
                                      : std::optional<PrinterSettings>(PrinterSettings{parameters.page, kAllFields});
  } else {
    printer_ = parameters.printer;
    if (printers.resolveLogical) {
      const std::string device = printers.resolveLogical(parameters.printer);
      if (!device.empty()) printer_ = device;
    }
  }
  checkBits_ = printers.checkBits ? printers.checkBits(printer_) : 0;
  if (outputFile_.empty() && !parameters.outputFile.empty()) outputFile_ = ResolveOutputFile(parameters.outputFile);
  if (outputFile_.empty() && onDefaultPrinter && !spool_ && !services_.defaultOutputFile.empty())
    outputFile_ = ChosenOutputFile();
  headForm_ = parameters.headForm;
  headMargins_ = parameters.headMargins;
  *printerSetUp = SetupPrinter(parameters, fallback ? &*fallback : nullptr);
  if (parameters.preview != 0) preview_ = 1;
  if (parameters.previewOff) preview_ = 0;
  if (parameters.reverseOrder) reverseOrder_ = true;
  return true;
}

bool QVTForm::SetupPrinter(const FormParameters& parameters, const PrinterSettings* fallback) {
  // Longer names than the print system's own limit are refused here, not cut into another
  // printer's name.
  if (printer_.size() > kMaxPrinterName) return false;
  PrinterSettings queue{parameters.page, kAllFields};
  bool printerFound = true;
  if (services_.printers.queueSettings) {
    const std::optional<PrinterSettings> own = services_.printers.queueSettings(printer_);
    printerFound = own.has_value();
    // A form printed into a file or shown in the preview needs no printer: without a
    // default printer (a machine without print system) its pages take the size its
    // parameters give. A printer the parameters name must be there.
    const bool needsNoPrinter = !outputFile_.empty() || preview_ != 0 || parameters.preview != 0;
    const bool defaultPrinter = parameters.printer.empty() || parameters.printer == kDefaultSetting;
    if (!printerFound && !(needsNoPrinter && defaultPrinter)) return false;
    if (printerFound) queue = *own;
  }
  page_ = SetupPrinterSettings(parameters.record, queue, fallback).page;
  if (printerFound) CheckPrinterCaps(services_.printers, printer_, queue.fields, RequestedFields(parameters.record));
  return true;
}

void QVTForm::CheckPrinterState() {
  if (services_.printers.checkState && checkBits_ != 0) services_.printers.checkState(printer_, checkBits_);
}

void QVTForm::OpenOutput() {
  printer_ = services_.defaultPrinter;
  bool setUp = true;
  // A spooled job keeps its temporary file whatever the record names.
  const std::string spoolFile = spool_ ? outputFile_ : std::string();
  if (spool_) outputFile_.clear();
  if (!ReadFormParameters(parameterName_, &setUp)) {
    // Without a record the default printer prints as it is set up.
    setUp = true;
    if (outputFile_.empty() && !spool_ && !services_.defaultOutputFile.empty())
      outputFile_ = ChosenOutputFile();
    if (services_.printers.queueSettings) {
      if (const std::optional<PrinterSettings> own = services_.printers.queueSettings(printer_)) page_ = own->page;
    }
  }
  // A spooled job is printer output kept for later: it goes into its spool file, never
  // into a preview's page file, which the spool would otherwise get nothing of.
  if (spool_) {
    outputFile_ = spoolFile;
    preview_ = 0;
  }
  mode_ = (preview_ != 0 || reverseOrder_) ? PageMode::Pictures : PageMode::Printer;
  if (document_.flags & kDocSuppressOutput) {
    mode_ = PageMode::Discard;
    preview_ = 0;
  }
  // The preview shows the pages while they come; it opens with the output, so that a form
  // that never prints opens none.
  if (preview_ != 0 && document_.severalGroups && previewWindow_.load() == nullptr && services_.openPreview) {
    ownPreview_ = services_.openPreview(*this, preview_ > 0, reverseOrder_);
    previewWindow_ = ownPreview_.get();
  }
  if (!setUp) throw QVTFormError("Kann Drucker " + printer_ + " nicht initialisieren !");
  device_ = std::make_unique<FormPageDevice>(
      mode_, mode_ == PageMode::Printer ? FromWindows(outputFile_) : QString(), FromWindows(printer_), page_);
  device_->SetPrinterCheck([this] { CheckPrinterState(); });
  layout_ = std::make_unique<FormLayout>(formName_, document_.groups, *device_, margins_);
  layout_->SetQuestion(services_.question);
  layout_->SetSingleHeights(document_.singleHeights);
  layout_->SetHasApplication(document_.hasApplication);
  layout_->SetPageEnd([this] { PageEnded(); });
  layout_->SetFormatSwitch([this](const std::string& name) { ChangeFormat(name); });
  if (!traceFile_.empty()) layout_->OpenTrace(traceFile_);  // without a file the form runs on
  BeginDocument();
  if (document_.initGroups) document_.initGroups();
  notStarted_ = false;
  layout_->Start();
  if (!headForm_.empty()) OpenHeadForm(headForm_, headMargins_);
}

bool QVTForm::ChangeFormat(const std::string& name) {
  // The output file and mode stay those of the opening.
  const std::string outputFile = outputFile_;
  const int preview = preview_;
  bool setUp = false;
  if (!ReadFormParameters(name, &setUp)) throw QVTFormError("Kann Formular " + name + " nicht laden !");
  outputFile_ = outputFile;
  preview_ = preview;
  if (layout_->PageOpen()) layout_->EndPage();
  device_->ChangeFormat(page_);
  layout_->SetMargins(margins_);
  layout_->SetHeadForm(nullptr);
  headLayout_.reset();
  headDocument_ = {};
  headKeep_.reset();
  if (!headForm_.empty()) OpenHeadForm(headForm_, headMargins_);
  return true;
}

void QVTForm::OpenHeadForm(const std::string& name, const Margins& margins) {
  if (!services_.loadHeadForm) return;
  // The head form draws on this form's device and pages; it never opens its own.
  headDocument_ = services_.loadHeadForm(name, &headKeep_);
  headLayout_ = std::make_unique<FormLayout>(name, headDocument_.groups, *device_, margins);
  if (headDocument_.initGroups) headDocument_.initGroups();
  layout_->SetHeadForm(headLayout_.get());
}

void QVTForm::BeginDocument() {
  if (mode_ == PageMode::Pictures) {
    pageFile_ = std::make_unique<PagedMetaFile>();
    if (!pageFile_->CreateTemporary(&pageFilePath_)) {
      pageFile_.reset();
      throw QVTFormError("Kann Tempor\xE4re Ausgabedatei nicht \xF6" "ffnen !");
    }
    if (FormPreview* preview = previewWindow_.load()) preview->PageFile(pageFilePath_);
    PageFileHeader header;
    header.title = title_.substr(0, 255);
    header.outputFile = outputFile_.substr(0, 255);
    if (!pageFile_->WriteHeader(header)) throw QVTFormError("Kann Tempor\xE4re Ausgabedatei nicht \xF6" "ffnen !");
  }
  if (!device_->BeginDocument(FromWindows(title_))) {
    if (mode_ == PageMode::Printer)
      throw QVTFormError("Kann Drucker " + printer_ + " nicht ansprechen !");
    throw QVTFormError(device_->Error1252());
  }
}

void QVTForm::PageEnded() {
  int result = device_->EndPage() ? 0 : kPageFailed;
  if (result == 0 && mode_ == PageMode::Pictures) {
    const QPicture& picture = device_->Pictures().back();
    const int width = device_->PrintableWidth();
    const int height = -device_->PrintableBottom();
    const auto* bytes = reinterpret_cast<const unsigned char*>(picture.data());
    const std::vector<unsigned char> data(bytes, bytes + picture.size());
    // The pictures stay in the page file only; keeping them would hold every page in memory.
    device_->Pictures().pop_back();
    errno = 0;
    if (!data.empty() && !pageFile_->AppendPage(data, width, height)) {
      result = errno == ENOSPC ? kPageDiskFull : kPageFailed;
    } else if (FormPreview* preview = previewWindow_.load()) {
      preview->PageAdded(width, height);
    }
  }
  ++pageNumber_;
  if (result >= 0) return;
  if (result == kPageAppAbort || result == kPageUserAbort) throw QVTBreak();
  throw QVTFormError(PageFailureMessage(title_, result));
}

int QVTForm::Finish(int kind) {
  if (finished_) return 0;
  finished_ = true;
  if (cancelled_ || notStarted_ || !document_.severalGroups) {
    ClosePreview();
    return 0;
  }
  layout_->OutputGroups(flags::EndPrint, kind);
  if (layout_->PageOpen()) layout_->EndPage();
  EndDocument();
  return 0;
}

void QVTForm::EndDocument() {
  const bool ok = device_->EndDocument();
  if (mode_ == PageMode::Printer && !ok)
    throw QVTFormError(PageFailureMessage(title_, kPageFailed));
  if (mode_ != PageMode::Pictures || !pageFile_) return;
  const bool written = pageFile_->Finish(title_.substr(0, 255), outputFile_.substr(0, 255));
  pageFile_.reset();
  if (!written) {
    std::remove(pageFilePath_.c_str());
    pageFilePath_.clear();
    throw QVTFormError(PageFailureMessage(title_, errno == ENOSPC ? kPageDiskFull : kPageFailed));
  }
  if (FormPreview* preview = previewWindow_.load()) {
    preview->DocumentComplete();
    pageFilePath_.clear();  // the preview owns it now
  } else if (!reverseOrder_) {
    std::remove(pageFilePath_.c_str());
    pageFilePath_.clear();
  } else {
    handedOver_ = true;
    if (services_.callInGuiThread) services_.callInGuiThread(*this);
  }
}

int QVTForm::EndSpool() {
  const std::string device = printer_.empty() ? services_.defaultPrinter : printer_;
  Finish(kOutputData);
  layout_.reset();
  headLayout_.reset();
  device_.reset();
  if (outputFile_.empty()) return 0;
  if (!spool_) {
    // An output file from the parameters is no spool job: nothing to append it to.
    if (services_.showError) services_.showError("Fehler beim Kopieren der Spooldatei");
    return 0;
  }
  std::error_code ec;
  if (!fs::exists(outputFile_, ec)) return 0;  // the form never printed
  const std::string failure = spool_->End(device, title_);
  if (!failure.empty() && services_.showError) services_.showError(failure);
  return 0;
}

void QVTForm::FinishAndClose() {
  Finish(kOutputData);
  ClosePreview();
}

void QVTForm::ClosePreview() {
  if (FormPreview* preview = previewWindow_.exchange(nullptr)) preview->Close();
}

void QVTForm::PreviewClosed() {
  previewWindow_ = nullptr;
  cancelled_ = true;
}

void QVTForm::PrintHandedOverPageFile() {
  if (!handedOver_ || !services_.printPageFile || pageFilePath_.empty()) return;
  services_.printPageFile(pageFilePath_, printer_);
  pageFilePath_.clear();  // the dialog removes it
}

}  // namespace qvtprint
