/*
 * Holds a script document: its views, its path, and the way from the text through saving and
 * compiling to the error window. The compiler reads the file on disk, not the editor, so a compile
 * saves first. Both compile variants meet in EndCompile, which fills or empties the error views.
 * In the designer variant the document is also the compiler's call-back and answers questions
 * about names from an application that the source itself asks for.
 */
#include "script_editor/dv_doc.h"

#include <QMdiSubWindow>

#include "Dvclib/base/compiler_options.h"
#include "Dvclib/base/source_file.h"
#include "Dvclib/entry/compile_session.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/program/designer_flag.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtcom/store/qvterror.h"
#include "dvcommon/host_codes.h"
#include "platform/files/native_path.h"
#include "platform/files/read_plain_file.h"
#include "platform/files/replace_file.h"
#include "platform/window/text.h"
#include "script_editor/compile_line.h"
#include "script_editor/error_file.h"
#include "script_editor/dv_view.h"

namespace morvui {
namespace {

constexpr char kDesignerOptions[] = "/ND /NP /NS /C /NLS /N /NL /E";
// The two characters after this prefix name the application: "DBUSE:AB" asks for "AB".
constexpr std::string_view kDbUse = "DBUSE:";
// A source and the compiler's error list are texts; anything longer is no file of ours.
constexpr std::int64_t kLongestSource = 64 * 1024 * 1024;
constexpr std::int64_t kLongestErrorFile = 16 * 1024 * 1024;

// Owns the opened application, so the pointer from Object() is valid only as long as this wrapper
// lives.
class BaseApplication : public DvApplication {
 public:
  explicit BaseApplication(std::unique_ptr<QVTBaseApp> app) : app_(std::move(app)) {}
  void* FindSymbol(const char* name) override { return app_->Files().FindSymbol(name, 0, nullptr, nullptr); }
  const char* FindVarType(const char* name) override { return app_->Files().FindVarType(name); }
  void* Object() override { return app_.get(); }

 private:
  std::unique_ptr<QVTBaseApp> app_;
};

}  // namespace

DvApplication::~DvApplication() = default;
DvEditorHost::~DvEditorHost() = default;

// Gives null when creating or opening the application throws a QVTError. The flag is switched back
// after success and after such an error alike; a half-opened application is destroyed while the
// flag is still off.
std::unique_ptr<DvApplication> OpenDesignApplication(const std::string& name) {
  // The run time's application, not the designer's view of it.
  SetMorv(false);
  std::unique_ptr<DvApplication> result;
  try {
    auto app = std::make_unique<QVTBaseApp>();
    app->Create(0, true);
    app->OpenApp(CString(name), true);
    result = std::make_unique<BaseApplication>(std::move(app));
  } catch (const QVTError&) {
    result.reset();
  }
  SetMorv(true);
  return result;
}

CDVDoc::CDVDoc(DvVariant variant, DvEditorHost& host) : variant_(variant), host_(host) {}

CDVDoc::~CDVDoc() {
  // Works on a copy with the member list already empty, so a view that removes itself while its
  // frame closes cannot disturb the loop.
  const std::vector<CDVView*> views = views_;
  views_.clear();
  for (CDVView* view : views) {
    view->DetachDocument();
    QWidget* frame = view->Frame();
    frame->close();
    // A view that is its own frame is only closed here; a separate frame is also scheduled for
    // deletion.
    if (frame != view) frame->deleteLater();
  }
}

void CDVDoc::AddView(CDVView* view) { views_.push_back(view); }

void CDVDoc::RemoveView(CDVView* view) {
  std::erase(views_, view);
  // deleteLater leaves the document alive until control is back in the event loop, so the code
  // that removed the view can still return through it.
  if (views_.empty() && delete_with_last_view_) deleteLater();
}

// The path, text and title change only after the whole file has been read, so a failed load leaves
// the document as it was. The failure text is optional, and it is not set when there is no source
// view.
bool CDVDoc::Load(const std::string& path, std::string* failure) {
  std::string bytes;
  if (SourceView() == nullptr) return false;
  if (const platform::FileStatus status = platform::ReadPlainFile(path, kLongestSource, &bytes); !status.ok()) {
    if (failure != nullptr) *failure = platform::PlainFileMessage(status, path, kLongestSource);
    return false;
  }
  path_ = path;
  SourceView()->SetRawText(bytes);
  SourceView()->Frame()->setWindowTitle(qvtwin::ToQString(path_));
  return true;
}

// A document without a path asks the host for one; an empty answer means cancelled and gives
// false. The modified mark is cleared only after the file has been replaced, so a failed write
// keeps it.
bool CDVDoc::Save() {
  if (SourceView() == nullptr) return false;
  if (path_.empty()) {
    const std::string chosen = host_.AskSavePath(*this);
    if (chosen.empty()) return false;
    path_ = chosen;
  }
  const std::string bytes = SourceView()->RawText();
  if (!platform::ReplaceFileContents(path_, bytes).ok()) {
    QVTMessageBox(("Fehler beim Schreiben der Datei " + path_).c_str(), kMbOk | kMbIconStop);
    return false;
  }
  SourceView()->document()->setModified(false);
  return true;
}

bool CDVDoc::IsModified() const { return SourceView() != nullptr && SourceView()->document()->isModified(); }

int CDVDoc::Compile() { return variant_ == DvVariant::kDesigner ? CompileDesigner() : CompileWorkbench(); }

int CDVDoc::CompileDesigner() {
  if (IsModified()) Save();
  dvclib::CompileSession session;
  try {
    session.ApplyOptions(kDesignerOptions);
    dvclib::SetPreDefines(host_.ProjectDefines());
    SString path(path_.c_str());
    // Passing the document as call-back lets the compiler reach Call below, which looks up fields
    // and types and handles "DBUSE:".
    session.CompileFile(path, this);
  } catch (const QVTError& error) {
    dvclib::ClearSourceFiles(nullptr);
    QVTMessageBox(error.ErrorText().GetData(), kMbOk | kMbIconStop);
  }
  // The defines are set through a free function, not through the session, so they are emptied here
  // after success and after a QVTError alike.
  dvclib::SetPreDefines("");
  return EndCompile(session);
}

// Saves even an unmodified text, and gives 0 without compiling when the save is cancelled or
// fails. The options come from the editor's text, which at this point equals the saved file.
int CDVDoc::CompileWorkbench() {
  if (!Save()) return 0;
  dvclib::CompileSession session;
  try {
    // A list or error file the line names that cannot be created ends the compile here.
    morvscript::ApplyWorkbenchCompileOptions(morvscript::ReadCompileLine(SourceView()->RawText()));
    SString path(path_.c_str());
    session.CompileFile(path, nullptr);
  } catch (const QVTError& error) {
    dvclib::ClearSourceFiles(nullptr);
    QVTMessageBox(error.ErrorText().GetData(), kMbOk | kMbIconStop);
  }
  return EndCompile(session);
}

int CDVDoc::EndCompile(dvclib::CompileSession& session) {
  // The streams are closed before ShowErrors reads the error file back from disk.
  session.CloseStreams();
  if (session.Errors() != 0) {
    ShowErrors();
  } else {
    ClearErrorViews();
  }
  return session.Errors();
}

// Error windows are known by their title alone, so code that changes such a title takes the window
// out of reach of this method and GetErrorView. The windows stay open, emptied and marked
// unmodified.
void CDVDoc::ClearErrorViews() {
  const QString title = qvtwin::ToQString(ErrorWindowTitle());
  for (CDVView* view : views_) {
    if (view->Frame()->windowTitle() != title) continue;
    view->clear();
    view->document()->setModified(false);
  }
}

CDVView* CDVDoc::GetErrorView() const {
  const QString title = qvtwin::ToQString(ErrorWindowTitle());
  for (CDVView* view : views_) {
    if (view->Frame()->windowTitle() == title) return view;
  }
  return nullptr;
}

void CDVDoc::ShowErrors() {
  CDVView* created = host_.CreateFrame(*this);
  if (created == nullptr) return;
  // The title must be set before the lookup, because GetErrorView finds error windows by nothing
  // else.
  created->Frame()->setWindowTitle(qvtwin::ToQString(ErrorWindowTitle()));
  CDVView* view = GetErrorView();
  if (view == nullptr) return;
  std::string bytes;
  // A file that is missing, unreadable or longer than kLongestErrorFile ends the method with the
  // view's text unchanged.
  if (!platform::ReadPlainFile(kErrorFileName, kLongestErrorFile, &bytes).ok()) return;
  if (!bytes.empty()) view->setPlainText(QString::fromStdString(morvscript::ErrorFileText(bytes)));
  view->document()->setModified(false);
}

// Null, text shorter than eight characters and any other prefix give null. Only two characters are
// taken, so "DBUSE:ABC" opens "AB". If opening fails, application_ stays null and the next request
// tries again. The document keeps ownership of the object returned.
void* CDVDoc::ApplicationFor(const char* text) {
  const std::string_view request = text != nullptr ? text : "";
  if (request.size() < 8 || !request.starts_with(kDbUse)) return nullptr;
  // The first application that opens stays the document's, whatever a later text names.
  if (application_ == nullptr) application_ = host_.OpenApplication(std::string(request.substr(kDbUse.size(), 2)));
  return application_ != nullptr ? application_->Object() : nullptr;
}

// Outside the designer variant, and for codes not handled here, the answer is the first argument
// itself. Field and type lookups give 0 until a "DBUSE:" command has opened an application, so
// that command has to come before the names that need it.
intptr_t CDVDoc::Call(int code, void* first, void*) {
  if (variant_ != DvVariant::kDesigner) return reinterpret_cast<intptr_t>(first);
  const char* text = static_cast<const char*>(first);
  switch (code) {
    case hostcode::kField:
      return application_ != nullptr ? reinterpret_cast<intptr_t>(application_->FindSymbol(text)) : 0;
    case hostcode::kTypeOfName:
      return application_ != nullptr ? reinterpret_cast<intptr_t>(application_->FindVarType(text)) : 0;
    case hostcode::kMetaCommand:
      return reinterpret_cast<intptr_t>(ApplicationFor(text));
    default:
      return reinterpret_cast<intptr_t>(first);
  }
}

}  // namespace morvui
