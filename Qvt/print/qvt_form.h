// QVTForm: one form being output. The caller announces what it wants printed by output
// kinds (OnOutput) and ends with Finish (or EndSpool after PrepareSpool). The form opens
// its device at the first request whose form condition holds, lets the page layout place
// the groups, writes the page file of a preview or reverse-order print, and closes the
// device at the end.
//
// The document reaches the form as a FormDocument (its groups as LayoutGroups, the form
// condition, the flags); the runtime program's services (default printer, form
// parameters, folders, the main window's call) come in FormServices. A form is used by one
// thread; only PreviewClosed may come from the GUI thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Qvt/print/export.h"
#include "Qvt/print/form_layout.h"
#include "Qvt/print/form_page_device.h"
#include "Qvt/print/printer_setup.h"

namespace qvtprint {

class FormSpool;
class PagedMetaFile;

// Output kinds, the argument of OnOutput.
inline constexpr int kOutputNoRecType = 0;
inline constexpr int kOutputData = 1;
inline constexpr int kOutputText = 2;
inline constexpr int kOutputScreenPage = 3;
inline constexpr int kOutputEndData = 4;
inline constexpr int kOutputMeta = 10;
inline constexpr int kOutputEndPage = 11;
inline constexpr int kOutputStartPage = 12;

// The name the trace writes for a kind ("INVALID" for a kind without one).
QVT_REPORTS_PRINT_API const char* OutputKindName(int kind);
// The group id a kind prints, -1 for none.
QVT_REPORTS_PRINT_API int OutputGroupId(int kind);
// The kind of a group id (0 for groups no record kind prints).
QVT_REPORTS_PRINT_API int GroupKind(int groupId);
// The message of a page that ended with result (negative): the title, " - Fehler beim
// Drucken", and the reason for a full disk (-4) or missing memory (-5).
QVT_REPORTS_PRINT_API std::string PageFailureMessage(const std::string& title, int result);

// Page results of EndPage.
inline constexpr int kPageFailed = -1;
inline constexpr int kPageAppAbort = -2;
inline constexpr int kPageUserAbort = -3;
inline constexpr int kPageDiskFull = -4;
inline constexpr int kPageNoMemory = -5;

// A print the user cancelled; callers stop quietly.
class QVT_REPORTS_PRINT_API QVTBreak {};

// Document flags the form reads.
inline constexpr std::uint32_t kDocSuppressOutput = 0x4;  // "Ausgabe unterdrücken"
inline constexpr std::uint32_t kDocTraceLog = 0x8;        // "Tracelog"

struct FormDocument {
  std::vector<LayoutGroup*> groups;  // load order; the caller owns them
  bool severalGroups = false;        // the stored form has more than one group
  std::function<bool()> condition;   // the form condition; empty: none
  std::function<void()> initGroups;  // each group's initialisation function, load order
  std::uint32_t flags = 0;
  std::string templateName;          // "Vorlage", the default parameter name
  bool hasApplication = false;
  bool singleHeights = false;        // the application's "patextum"
};

// A form parameter record ("FO"), as far as the output uses it. Texts are 1252.
struct FormParameters {
  Margins margins;
  std::string printer;     // a logical printer; empty or "Voreinstellung": the default printer
  std::string outputFile;  // relative names are in the user's folder
  int preview = 0;         // 1: "foppon"
  bool previewOff = false; // "foppoff", wins over "foppon" and the caller's preview
  bool reverseOrder = false;
  PageSetup page;          // the page when no print system tells the printer's own
  PrinterRecord record;    // the printer choices
  std::string headForm;    // the letterhead form printed on every page (empty: none)
  Margins headMargins;
};

// The preview window as the form talks to it (it lives in the GUI thread).
class QVT_REPORTS_PRINT_API FormPreview {
 public:
  virtual ~FormPreview() = default;
  virtual void PageFile(const std::string& path) = 0;  // the page file grows from now on
  virtual void PageAdded(int width, int height) = 0;
  virtual void DocumentComplete() = 0;                  // printing may be offered
  virtual void Close() = 0;
};

class QVTForm;

struct FormServices {
  std::string defaultPrinter;
  // The file the printer set-up chose instead of a printer (a PDF, 1252; empty: none):
  // forms on the default printer that name no file of their own write it. The person
  // chose it in the file dialog, so it may lie anywhere, unlike names from parameters.
  std::string defaultOutputFile;
  std::string mainFolder;  // the trace file goes here
  std::string userFolder;  // output files stay in here
  // The folder of the user's spool and control files, where the raw print of a spool
  // file looks for them (the user's own folder of the client firm); empty or answering
  // "": userFolder.
  std::function<std::string()> spoolFolder;
  // Reads the parameter record of the name; false when there is none.
  std::function<bool(const std::string& name, FormParameters* parameters)> readParameters;
  // Asks the main window to run form.PrintHandedOverPageFile() in the GUI thread.
  std::function<void(QVTForm& form)> callInGuiThread;
  // The spool print dialog for a finished page file: last page first; it removes the file.
  std::function<void(const std::string& pageFile, const std::string& printer)> printPageFile;
  // Loads a head form by name; keepAlive holds what its groups live in.
  std::function<FormDocument(const std::string& name, std::shared_ptr<void>* keepAlive)> loadHeadForm;
  // The no-room question (false: Cancel) and the error box of spooling.
  FormLayout::NoRoomQuestion question;
  std::function<void(const std::string& text)> showError;
  // Opens the preview window of a form that previews (the program's print view), when
  // the output opens and no preview is attached yet; the form keeps what it answers until
  // it is deleted. Empty: the pages are made and thrown away.
  std::function<std::unique_ptr<FormPreview>(QVTForm& form, bool printingAllowed, bool reverseOrder)> openPreview;
  // The print system and the printer dialogs; empty members are left out.
  PrinterServices printers;
};

class QVT_REPORTS_PRINT_API QVTForm {
 public:
  // formName: the form's file name, used for the trace and the messages; preview: 0 none,
  // positive a preview, negative a preview without printing.
  QVTForm(std::string formName, std::string title, std::string parameterName,
          FormDocument document, std::string outputFile, int preview, FormServices services);
  ~QVTForm();
  QVTForm(const QVTForm&) = delete;
  QVTForm& operator=(const QVTForm&) = delete;

  void AttachPreview(FormPreview* preview) { previewWindow_ = preview; }

  // Reads the parameter record of the name: margins, printer (a logical printer resolved,
  // the default printer for "Voreinstellung"), its status check bits, output file (only
  // when none is set), head form, preview and order, and the page from the printer
  // settings. False when there is no record; *printerSetUp tells whether the printer's
  // settings could be made (the queue exists and its name is one the print system takes).
  bool ReadFormParameters(const std::string& name, bool* printerSetUp);
  // Switches to another parameter record between pages: ends the open page, takes the
  // new paper, margins and head form from the next page on; the output goes on on the
  // device opened first. Throws QVTFormError when there is no such record.
  bool ChangeFormat(const std::string& name);
  int PrinterCheckBits() const { return checkBits_; }
  const PageSetup& Page() const { return page_; }

  // Spools the output: names the spool and control files and prints into a temporary
  // file. Throws QVTFormError when no temporary file can be made. Returns 1.
  int PrepareSpool(const std::string& name, int number);
  int OnOutput(int kind);
  // -1 when cancelled, 1 when the condition holds (or there is none), else 0; the result
  // serves the next OnOutput.
  int EvaluateCondition();
  bool FitsOnPage(int lines) const;
  int Finish(int kind = kOutputData);
  // Finish, then appends the temporary output as a job to the spool file and names the
  // printer in the control file; failures go to the error box.
  int EndSpool();
  void FinishAndClose();
  // The preview was closed while the form ran (GUI thread): the output is cancelled.
  void PreviewClosed();
  // The page file handed over for a reverse-order print goes to printPageFile (GUI thread).
  void PrintHandedOverPageFile();

  bool Started() const { return !notStarted_; }
  bool HasPreview() const { return previewWindow_ != nullptr; }
  int PageNumber() const { return pageNumber_; }
  int OutputMode() const { return static_cast<int>(mode_); }
  const std::string& GetPrinterName() const { return printer_; }
  const std::string& Title() const { return title_; }
  const std::string& OutputFile() const { return outputFile_; }
  const std::string& PageFilePath() const { return pageFilePath_; }
  const std::string& ParameterName() const { return parameterName_; }
  // Whether the page file was handed to the main window for printing.
  bool HandedOver() const { return handedOver_; }

 private:
  void OpenTrace();
  void OpenOutput();
  void BeginDocument();
  void PageEnded();
  void EndDocument();
  void ClosePreview();
  void OpenHeadForm(const std::string& name, const Margins& margins);
  bool SetupPrinter(const FormParameters& parameters, const PrinterSettings* fallback);
  void CheckPrinterState();
  std::string ResolveOutputFile(const std::string& name) const;
  std::string ChosenOutputFile() const;

  std::atomic<bool> cancelled_{false};
  std::string formName_;
  std::string title_;
  std::string parameterName_;
  FormDocument document_;
  std::string outputFile_;
  FormServices services_;
  int preview_ = 0;
  bool reverseOrder_ = false;
  bool notStarted_ = true;
  bool conditionDone_ = false;
  bool conditionResult_ = false;
  bool finished_ = false;
  bool handedOver_ = false;
  int pageNumber_ = 1;
  PageMode mode_ = PageMode::Printer;
  std::string printer_;
  Margins margins_;
  PageSetup page_;
  int checkBits_ = 0;
  std::string headForm_;
  Margins headMargins_;
  std::unique_ptr<FormPageDevice> device_;
  std::unique_ptr<FormLayout> layout_;
  std::shared_ptr<void> headKeep_;
  FormDocument headDocument_;
  std::unique_ptr<FormLayout> headLayout_;
  std::unique_ptr<PagedMetaFile> pageFile_;
  std::string pageFilePath_;
  std::unique_ptr<FormSpool> spool_;
  // Cleared from the GUI thread by the preview closing (PreviewClosed) while the output runs.
  std::atomic<FormPreview*> previewWindow_{nullptr};
  // The preview the form opened itself (openPreview); it outlives previewWindow_'s use.
  std::unique_ptr<FormPreview> ownPreview_;
  std::string traceFile_;
};

}  // namespace qvtprint
