// Construction, opening, closing, the call-back and the document hooks of a running
// application. The mask is read by its absolute path in the form folder; the process's
// current folder is left alone, since worker threads open files at the same time.
#include "Qvt/app/qvt_app.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Qvt/app/field_codes.h"
#include "Qvt/app/jobs/app_jobs.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/qvt_app_page_site.h"
#include "Qvt/shell_commands.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/forms/symbol_not_found.h"
#include "Qvtappl/program/main_window.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtcom/text/config_line.h"
#include "Qvtcom/text/exported_text.h"
#include "Qvtdb/files/file_functions.h"
#include "Qvtdb/qvt_paths.h"
#include "dvcommon/host_codes.h"

namespace {

std::string Text(const SString& text) { return std::string(text.GetData(), static_cast<std::size_t>(text.Len())); }

// Any ".." is refused, also inside a name, so "a..ms" fails just as "sub\a.ms" and "c:a.ms" do.
bool IsPlainFileName(const CString& name) {
  return !name.empty() && name.find_first_of("\\/:") == CString::npos && name.find("..") == CString::npos;
}

// The length is tested first because size() - 3 is unsigned and would wrap round for a shorter
// name. "X.Ms" passes, "X.msx" does not.
bool EndsInMaskExtension(const CString& name) {
  if (name.size() < 3) return false;
  const CString tail = name.substr(name.size() - 3);
  return tail[0] == '.' && (tail[1] == 'm' || tail[1] == 'M') && (tail[2] == 's' || tail[2] == 'S');
}

// Hook ids the application runs for itself.
constexpr std::int32_t kHookAfterOpen = 58;
constexpr std::int32_t kHookBeforeClose = 59;
constexpr std::int32_t kHookTotalsBegin = 30;
constexpr std::int32_t kHookTotalsPosition = 31;
constexpr std::int32_t kHookTotalsFirstPosition = 32;
constexpr std::int32_t kHookTotalsEnd = 33;
constexpr std::int32_t kHookTotalsInit = 34;
constexpr std::int32_t kHookPositionSort = 44;

// The application answers call-backs shellcmd::kEnter and shellcmd::kEscape itself.

}  // namespace

// Passes each totals call on to a numbered hook and returns the hook's result unchanged. The mask
// is fetched through the application at each call, so no pointer to it is kept here.
class QVTApp::TotalsHooks final : public AppTotalsHooks {
 public:
  explicit TotalsHooks(QVTApp& app) : app_(app) {}
  int OnBelegSummeBegin() override { return app_.ScreenMask().RunHook(kHookTotalsBegin); }
  int OnBelegSummePos() override { return app_.ScreenMask().RunHook(kHookTotalsPosition); }
  int OnBelegSummeFirstPos() override { return app_.ScreenMask().RunHook(kHookTotalsFirstPosition); }
  int OnBelegSummeEnd() override { return app_.ScreenMask().RunHook(kHookTotalsEnd); }
  int OnBelegSummeInit() override { return app_.ScreenMask().RunHook(kHookTotalsInit); }
  int OnBelegSummePrepare() override { return app_.ScreenMask().RunHook(kHookPositionSort); }

 private:
  QVTApp& app_;
};

// The name is not checked here and may still hold a path; MaskFileName does the checking. Program
// "A.MS" is taken as it is, while program "A" with application name "B" gives "B.ms".
CString NamedMaskFile(const AppRecord& job) {
  return EndsInMaskExtension(job.program) ? job.program : job.appName + ".ms";
}

// The check comes after the choice, so it covers a name built from the application name as well as
// one from the program field.
CString MaskFileName(const AppRecord& job) {
  const CString name = NamedMaskFile(job);
  return IsPlainFileName(name) ? name : CString();
}

// Members are built in the order of their declaration in the class, so pageSite_ must stay
// declared before pages_, which takes a reference to it.
QVTApp::QVTApp()
    : pageSite_(MakeAppPageSite(*this)),
      pages_(std::make_unique<AppPages>(*pageSite_)),
      ruleRuns_(std::make_unique<AppRuleRuns>(*this)),
      jobs_(std::make_unique<AppJobs>(*this)),
      totalsHooks_(std::make_unique<TotalsHooks>(*this)) {
  // The pointer is only lent: totalsHooks_ stays the owner.
  Positions().SetTotalsHooks(totalsHooks_.get());
}

QVTApp::QVTApp(const AppRecord& job)
    : screenMask_(job),
      pageSite_(MakeAppPageSite(*this)),
      pages_(std::make_unique<AppPages>(*pageSite_)),
      ruleRuns_(std::make_unique<AppRuleRuns>(*this)),
      jobs_(std::make_unique<AppJobs>(*this)),
      totalsHooks_(std::make_unique<TotalsHooks>(*this)) {
  Positions().SetTotalsHooks(totalsHooks_.get());
  // Loaded last, when all parts and the totals hooks exist. If it throws, the members are
  // destroyed but the destructor of QVTApp itself does not run.
  screenMask_.Load();
}

// Defined here because the unique_ptr members need the complete types, which the header only
// declares. Members go in reverse order, appLinks_ first and uses_ last.
QVTApp::~QVTApp() = default;

// The flag is cleared before the base runs, so a change marked during its Create is kept.
int QVTApp::Create(int level, bool design) {
  state_.SetChanged(false);
  return QVTBaseApp::Create(level, design);
}

// A window of another kind counts as none here, though Links().Window() still returns it; Close
// uses that one so as to unlink either kind.
AppWindowLink* QVTApp::GetAppWindow() const {
  AppWindowLink* window = appLinks_.Window();
  return window != nullptr && window->IsMaskWindow() ? window : nullptr;
}

// The program is bound before the controls are created and the hook runs. If binding fails, the
// exception leaves at once and neither of them happens. Without a window the hook still runs.
void QVTApp::OnOpenWindow(AppWindowLink* window, bool flag) {
  if (QVTPrintDoc* mask = screenMask_.Document()) {
    try {
      mask->Initialize(this, screenMask_.File());
    } catch (const SymbolNotFound& error) {
      throw QVTError(error.ErrorText().GetData());
    }
  }
  if (window != nullptr) window->CreateControls(flag);
  screenMask_.RunHook(kHookAfterOpen);
}

void QVTApp::Close() {
  // Runs first, while the window is still linked and the files are open.
  screenMask_.RunHook(kHookBeforeClose);
  if (RunningAppShell* shell = GetRunningAppShell(); shell != nullptr && appLinks_.Window() != nullptr)
    shell->RemoveWindow(*appLinks_.Window());
  appLinks_.SetWindow(nullptr);  // the window is going: nothing may reach it through the application
  CloseAll();
  // Must stay the last statement: it may delete the application, after which no member may be
  // touched.
  uses_.Release();
}

// True means the key is dealt with: Enter is taken without any action, Escape asks for closing,
// and other commands are left to the caller.
bool QVTApp::OnFunctionKey(int /*x*/, int command) {
  if (command == shellcmd::kEnter) return true;
  if (command == shellcmd::kEscape) {
    appLinks_.SendClose();
    return true;
  }
  return false;
}

intptr_t QVTApp::Call(int code, void* first, void* second) {
  switch (code) {
    case shellcmd::kEnter:
      return 1;
    case shellcmd::kEscape:
      appLinks_.SendClose();
      return 1;
    case hostcode::kApplication:  // DBGETAPP of the application's scripts, also before its mask is bound
      // With two base classes the address depends on the type, so it is fixed as QVTBaseApp*
      // before it becomes a number; the receiver has to cast back to that same type.
      return reinterpret_cast<intptr_t>(static_cast<QVTBaseApp*>(this));
    default:
      return screenMask_.Document() != nullptr ? screenMask_.Document()->Call(code, first, second) : 0;
  }
}


SString QVTApp::FindUserFormular(SString& name) {
  SString shared = QVTBaseApp::FindUserFormular(name);  // refuses names that leave the folder
  const std::string user = ExportedTextOf(UserID);
  // The user id becomes a folder name, so an empty one, or one with a separator, colon or dot,
  // gets the shared form.
  if (user.empty() || user.find_first_of("\\/:.") != std::string::npos) return shared;
  // No separator is put after the data path, so that path has to end in one: user "u7" and name
  // "list" give the path followed by "u7\list".
  const std::string own = Text(QVTDataPath()) + user + "\\" + Text(name);
  return FileExists(own.c_str()) != 0 ? SString(own.c_str()) : shared;
}
