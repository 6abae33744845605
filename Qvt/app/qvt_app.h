// QVTApp: one running application of the runtime program: its file set and document
// parameters (QVTBaseApp), its screen mask document (the ".ms" file, a QVTPrintDoc, with
// the entry it was opened for: ScreenMask()), its window and its worker thread, kept alive
// by its uses (Uses()). Its parts are members it hands out: the pages
// (Pages()), the jobs from the application list (MenuJobs()), the booking rule runs
// (RuleRuns()), what follows a changed field (FieldChange()), the closing question
// (Closing()), the links of records chosen for it (RecordLinks()) and the selection data
// it takes over from the application that chained to it (Selection()). The record
// maintenance derives from it; info lists and report runs use it without a window.
//
// Opening, by the shell (GUI thread): the constructor (loads the mask), Create, OpenApp,
// Pages().Build, MenuJobs().Load, then with a window Links().SetWorker, Links().SetWindow
// and OnOpenWindow (binds the mask's program, asks the window to create its controls, runs
// hook 58).
// Close runs hook 59, closes the file set and gives the opener's use back.
//
// Files are opened by absolute paths in the form folder: the process's current folder
// is never changed, so a worker opening a mask cannot redirect another thread's files.
//
// Threads: construction, opening and closing on the GUI thread; the requests the worker
// serves through Links().Requests() and the script jobs on the worker; Call on the caller's thread. The job arrays are written
// only while the application opens and are read without a lock afterwards.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qvt/app/app_closing.h"
#include "Qvt/app/app_field_change.h"
#include "Qvt/app/app_links.h"
#include "Qvt/app/app_mode.h"
#include "Qvt/app/app_rule_runs.h"
#include "Qvt/app/app_screen_mask.h"
#include "Qvt/app/app_seams.h"
#include "Qvt/app/app_uses.h"
#include "Qvt/app/chain_selection.h"
#include "Qvt/app/export.h"
#include "Qvt/app/record_link_stack.h"
#include "Qvt/shell_commands.h"
#include "Qvt/worker/qvt_thread.h"
#include "Qvtappl/app/app_record.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/tools/tools_geometry.h"
#include "Qvtappl/tools/tools_memfile.h"
#include "Qvtcom/base/callmeback.h"

class AppJobs;
class AppPages;
class PageSite;
class CPrintControl;
class CPrintData;
class CPrintGroup;
class CPrintItem;
class DBFieldBase;
class DField;
class FieldMask;
class QVTPrintDoc;
namespace dvrun {
class MacMacro;
}

// Page commands: shellcmd::kPageUp, kPageDown and kBackTab (Qvt/shell_commands.h).

// Menu command bases of the job arrays; a group of kMenuGroupShortcut names its job by
// shortcut number.
inline constexpr int kMenuGroupShortcut = -1;
// The command base of job number group, -1 for a group without a menu.
QVT_APP_API int MenuCommandBase(int group);

// Texts.
inline constexpr const char* kTextMaskLoadError = "Fehler beim Laden des Formulars ";
inline constexpr const char* kTextDiscardQuestion = "Daten sind nicht gespeichert ! Trotzdem abbrechen ?";
inline constexpr const char* kTextNoCancelInChange = "Im Beleg\xE4nderungsmodus ist Abbruch nicht zul\xE4ssig !";
inline constexpr const char* kTextFunctionMissing = "Makrofunktion \"%s\" nicht gefunden";

// The mask file an application list entry names: the program field when it ends in
// ".ms" (any letter case), else the application name followed by ".ms".
QVT_APP_API CString NamedMaskFile(const AppRecord& job);
// The mask file of an application list entry: the program field when it ends in ".ms"
// (any letter case), else the application name followed by ".ms". Empty when the name
// is no plain file name (a separator, a drive or ".."), which the loader refuses.
QVT_APP_API CString MaskFileName(const AppRecord& job);

class QVT_APP_API QVTApp : public QVTBaseApp, public CallMeBack {
 public:
  // For the entry: mode 21, mask file name and display name, then loads the mask
  // from the form folder. Throws QVTError "Fehler beim Laden des Formulars <mask file>".
  explicit QVTApp(const AppRecord& job);
  // Without an entry and without a mask (dynamic creation).
  QVTApp();

  // ---- opening ----
  // Clears the changed flag, then the base's Create.
  int Create(int level, bool design) override;
  // The uses that keep the application alive (AppUses): whoever holds it takes one and
  // gives it back; the last deletes it. The opener's use is the first.
  AppUses& Uses() { return uses_; }
  // The window, the worker and the main frame the application is linked to (AppLinks).
  AppLinks& Links() { return appLinks_; }
  const AppLinks& Links() const { return appLinks_; }
  // Binds the mask's program to the application (a SymbolNotFound becomes QVTError with
  // its text), asks the window to create its controls (4161 with flag) and runs hook 58.
  virtual void OnOpenWindow(AppWindowLink* window, bool flag);

  // ---- closing ----
  // Hook 59, the window leaves the shell's list, the file set closes, the opener's use
  // is given back (which may delete the application).
  virtual void Close();
  // The closing question, the kept answer and the face closing everything asks (through
  // Uses()). Whether the application may close now, and whether closing everything closes
  // it, the window asks through Links().Questions().
  AppClosing& Closing() { return closing_; }
  virtual bool OnFunctionKey(int x, int command);

  // ---- what the window asks ----
  // Whether the data are changed, closing, printing, the caption and the line rows are
  // answered by Links().Questions(): the application's own AppWindowQuestions, or the
  // record maintenance's.
  // A store begins: nothing here.
  virtual void OnSaveBegin() {}

  // ---- call-back ----
  intptr_t Call(int code, void* first, void* second) override;
  // The idle pass's turn (through Uses()): nothing to do here; not 0 asks for more passes.
  virtual intptr_t OnIdle() { return 0; }

  // ---- overrides of the base ----
  // The user's own copy (data folder, user id) when it exists, else the base's answer.
  SString FindUserFormular(SString& name) override;

  // ---- jobs and menus (AppJobs, loaded while the application opens) ----
  AppJobs& MenuJobs() { return *jobs_; }
  const AppJobs& MenuJobs() const { return *jobs_; }
  int ChainApplication(int job, int subJob, SString application, SString program, SString keyText) override;
  // The selection data taken over from the chaining application, handed on by a chain.
  ChainSelection& Selection() { return selection_; }

  // ---- bookings (the rule of a function is loaded once and kept; AppRuleRuns) ----
  AppRuleRuns& RuleRuns() { return *ruleRuns_; }
  // The document has no position lines (document mode with the no-lines option).
  bool NoLines() const { return Mode() == kModeDocument && NoLinesOption(); }

  // ---- documents (the documents library, which builds on this one, attaches them) ----
  class Attachment {
   public:
    virtual ~Attachment() = default;
  };
  Attachment* DocumentsAttachment() const { return documents_.get(); }
  void AttachDocuments(std::unique_ptr<Attachment> documents) { documents_ = std::move(documents); }

  // ---- the links of the records chosen for the application (RecordLinkStack) ----
  RecordLinkStack& RecordLinks() { return links_; }

  // ---- state ----
  // The screen mask, its file and the application-list entry it was opened for
  // (AppScreenMask); its hooks run through it.
  AppScreenMask& ScreenMask() { return screenMask_; }
  const AppScreenMask& ScreenMask() const { return screenMask_; }
  // The window when it is a mask window, else none.
  virtual AppWindowLink* GetAppWindow() const;

  // ---- the pages and the focus over their fields (AppPages) ----
  AppPages& Pages() { return *pages_; }
  const AppPages& Pages() const { return *pages_; }
  // The main mask's "dplevel" text: one level digit per screen page in stored order.
  virtual CString PageLevelText() const;
  // What follows a changed field: calculation, external fetch, reference copy.
  AppFieldChange& FieldChange() { return fieldChange_; }

  // The mode, the document function and the changed flag (AppMode).
  AppMode& State() { return state_; }
  const AppMode& State() const { return state_; }

 protected:
  // Protected: the last use deletes the application (AppUses).
  ~QVTApp() override;

 private:
  friend class AppUses;

  // The document totals' hooks as the screen mask's script runs them (Positions()).
  class TotalsHooks;

  // First: it leaves the registry of living objects only after the other parts have gone.
  AppUses uses_{*this};
  AppScreenMask screenMask_;
  AppFieldChange fieldChange_{*this};
  std::unique_ptr<PageSite> pageSite_;  // what pages_ asks of the application
  std::unique_ptr<AppPages> pages_;
  std::unique_ptr<AppRuleRuns> ruleRuns_;
  std::unique_ptr<Attachment> documents_;
  AppMode state_;
  AppClosing closing_{*this};
  std::unique_ptr<AppJobs> jobs_;
  ChainSelection selection_;
  RecordLinkStack links_;
  std::unique_ptr<TotalsHooks> totalsHooks_;
  AppLinks appLinks_{*this};
};
