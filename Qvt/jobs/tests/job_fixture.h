// Fixtures of the job tests: a job host that records what the dispatch asked of it, a
// printer port and print windows that keep what was sent, services with a default
// printer, and the demo installation with the user "ute" (levels "1234567890") logged on.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Qvt/jobs/job_dispatch.h"
#include "Qvt/jobs/job_host.h"
#include "Qvt/jobs/spool_print.h"
#include "Qvt/qvt_app.h"
#include "Qvt/shell_services.h"
#include "Qvt/tests/shell_fixture.h"
#include "testsupport/scripted_message_boxes.h"

namespace jobtest {

// Turns most requests into one line of text in calls, so a test compares whole strings and their
// order. The choosers answer from preset fields without leaving a line, and the two Post methods
// write to mainWindow instead.
class RecordingHost final : public JobHost {
 public:
  bool OpenMaintenance(const AppRecord& entry) override { return Record("maintenance " + entry.name); }
  bool OpenReportDialog(const AppRecord& entry) override { return Record("report " + entry.name); }
  // Takes ownership of the selection and drops it on return, so only its presence is noted:
  // sub-job 3 for "Kunden" with key "K1" and a selection gives "record 3 Kunden | K1 | selection".
  bool OpenAppForRecord(const AppRecord& entry, const CString& keyText,
                        std::unique_ptr<CQVTMemFile> selection) override {
    return Record("record " + std::to_string(entry.subJob) + " " + entry.name + " | " + keyText +
                  (selection != nullptr ? " | selection" : ""));
  }
  bool OpenPresets(const AppRecord& entry, const CString& mask) override {
    return Record("presets " + entry.name + (mask.empty() ? "" : " | " + mask));
  }
  void RunScript(const CString& file, const CString& commandLine) override {
    Record("script " + file + " | " + commandLine);
  }
  void RunApplicationScript(const CString& file, const CString& commandLine, QVTApp&, QVTApp* owner) override {
    Record("app script " + file + " | " + commandLine + (owner != nullptr ? " | owner" : ""));
  }
  // The call is noted before the cancel check, so a cancelled dialog also leaves "ask"; the
  // caller's arguments then stay untouched.
  bool AskArguments(CString& arguments) override {
    Record("ask");
    if (!typedArguments) return false;
    arguments = *typedArguments;
    return true;
  }
  void ShowTextFile(const CString& file, const CString& title) override { Record("text " + file + " | " + title); }
  void StartDebugger() override { Record("debug start"); }
  void StopDebugger() override { Record("debug stop"); }
  void OpenSettings() override { Record("settings"); }
  CString OpenMacro(const CString& file, int singleStep) override {
    Record("macro " + file + " " + std::to_string(singleStep));
    return macroError;
  }
  // An id missing from the map yields nullopt; the lookup uses find so that asking never adds an
  // entry.
  std::optional<AppRecord> ChooserEntry(int shortcutId) override {
    const auto found = chooser.find(shortcutId);
    if (found == chooser.end()) return std::nullopt;
    return found->second;
  }
  std::optional<AppRecord> ChooseApplication() override { return chosen; }
  bool RunWindowCommand(int command) override {
    Record("window " + std::to_string(command));
    return windowTakes;
  }
  // Kept apart from calls, so the order between a queued message and a direct call can't be read
  // from the two lists.
  void PostCloseProgram() override { mainWindow.push_back("close program"); }
  void PostChangeMandant() override { mainWindow.push_back("change mandant"); }

  std::vector<std::string> calls;
  std::vector<std::string> mainWindow;  // what was queued for the main window
  std::optional<CString> typedArguments;  // nullopt: the arguments dialog is cancelled
  CString macroError;
  std::map<int, AppRecord> chooser;
  std::optional<AppRecord> chosen;
  bool windowTakes = false;

 private:
  // Returns true without exception, which is why the Open methods that pass its result on report
  // success.
  bool Record(std::string call) {
    calls.push_back(std::move(call));
    return true;
  }
};

// A printer port with named printers that keeps each document's bytes.
class FakePrinterPort final : public RawPrinterPort {
 public:
  struct Document {
    std::string printer;
    std::string name;
    std::string bytes;
    // The size offered in each write, even where takeLimit cut it short.
    std::vector<std::size_t> writes;
    bool finished = false;
    bool cancelled = false;
  };
  bool HasPrinter(const std::string& printer) override;
  std::unique_ptr<RawPrintJob> StartDocument(const std::string& printer, const std::string& name) override;

  std::vector<std::string> printers{"Laser", "Standard"};
  std::size_t takeLimit = 0;  // not 0: the printer takes at most that many bytes a write
  // A deque, because a running job holds a reference to its document: push_back on a vector could
  // move the elements and leave that reference dangling.
  std::deque<Document> documents;
};

class FakePrintUi final : public SpoolPrintUi {
 public:
  // The check is noted even when it is about to be refused; printer "Laser" with mask 9 gives
  // "Laser 9".
  bool CheckPrinterState(const std::string& printer, int mask) override {
    checks.push_back(printer + " " + std::to_string(mask));
    return stateOk;
  }
  // Keeps the caller's flag by address, so it must stay valid for as long as positions are
  // reported.
  void StartProgress(const std::string&, const std::string&, const std::string&, int* cancel) override {
    cancel_ = cancel;
    open = true;
  }
  void SetProgressTotal(std::int64_t bytes) override { total = bytes; }
  // With cancelAt at 4096, the first full block is recorded and then sets the flag; it is up to
  // the sender to read it and stop. StartProgress must have run before, as cancel_ is null until
  // then.
  void SetProgressPosition(std::int64_t sent) override {
    positions.push_back(sent);
    if (cancelAt != 0 && sent >= cancelAt) *cancel_ = 1;
  }
  void CloseProgress() override { open = false; }

  bool stateOk = true;
  std::int64_t cancelAt = 0;  // not 0: "Abbruch" once this many bytes were sent
  std::vector<std::string> checks;
  // Starts at -1 so that a total never set differs from a total of 0.
  std::int64_t total = -1;
  std::vector<std::int64_t> positions;
  bool open = false;

 private:
  int* cancel_ = nullptr;
};

// Only the default printer matters here; logon and clipboard reads answer false and the rest does
// nothing. Clearing defaultPrinter plays a machine without one.
class PrinterServices final : public ShellServices {
 public:
  bool RunLogon(LogonForm&) override { return false; }
  void ApplyBars() override {}
  bool GetClipboardText(CString&) override { return false; }
  void SetClipboardText(const CString&) override {}
  void CopyFocusSelection() override {}
  void PasteIntoFocus() override {}
  CString DefaultPrinterName() override { return defaultPrinter; }
  CString defaultPrinter = "Standard";
};

// The demo installation, "ute" logged on in client firm 0, and a dispatcher over the
// recording host and the fake printers.
class JobTest : public ::testing::Test {
 protected:
  void SetUp() override;
  std::string UserFolder() const { return installation_.Folder() + "/Mandant0/ute"; }
  std::string MainPath() const { return installation_.MainPath(); }
  static AppRecord Entry(int job, int subJob, const char* program = "", const char* form = "");

  shelltest::ProfileScope profile_;
  shelltest::ShellInstallation installation_{shelltest::TableMode::kLocal};
  ScriptedMessageBoxes boxes_;
  shelltest::RecordedErrors errors_;
  // Stands before app_, which gets its address in SetUp, so it is destroyed after app_.
  PrinterServices services_;
  CQVTApp app_;
  RecordingHost host_;
  FakePrinterPort printers_;
  FakePrintUi printUi_;
  // Declared last because it is built from the four members above it; being destroyed first, it
  // never outlives them.
  JobDispatcher jobs_{app_, host_, printers_, printUi_};
};

}  // namespace jobtest
