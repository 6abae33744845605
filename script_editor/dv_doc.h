// CDVDoc: a DURVO source (".dv", ".dvh") in the editor of the designer and of the
// workbench. The document's first view holds the text, which is loaded and saved byte for
// byte (1252); further views are error windows, titled "ERRS:" and the path, that show the
// compiler's error file "ERRS" of the current folder after a failed compile.
//
// The designer's compile saves a changed source, predefines the project's defines and
// answers the compiler's questions (4097 field, 4106 type, 4192 "DBUSE:xx"); the
// workbench's saves always and takes options from a "#compile" line. Both go through a
// DvEditorHost, which the program's frame implements.
//
// Threads: GUI thread (compiles run there, one at a time in the process).
#pragma once

#include <QObject>
#include <memory>
#include <string>
#include <vector>

#include "Qvtcom/base/callmeback.h"

namespace dvclib {
class CompileSession;
}

namespace morvui {

struct DvSearchSettings;

class CDVView;

enum class DvVariant { kDesigner, kWorkbench };

inline constexpr char kErrorWindowPrefix[] = "ERRS:";
inline constexpr char kErrorFileName[] = "ERRS";

// The application a source names with "DBUSE:xx" (designer).
class DvApplication {
 public:
  virtual ~DvApplication();
  // The field of the name, or null.
  virtual void* FindSymbol(const char* name) = 0;
  // The type name text of the name, or null.
  virtual const char* FindVarType(const char* name) = 0;
  // What the compiler gets for the "DBUSE:" text.
  virtual void* Object() = 0;
};

// The run time's application of that name opened for the design; null when it cannot be
// opened.
std::unique_ptr<DvApplication> OpenDesignApplication(const std::string& name);

class DvEditorHost {
 public:
  virtual ~DvEditorHost();
  // A new frame with a view on the document, shown; null when none can be made.
  virtual CDVView* CreateFrame(class CDVDoc& document) = 0;
  // A path for a document that has none yet; empty when the user cancels.
  virtual std::string AskSavePath(CDVDoc&) { return {}; }
  // Designer: the "#define" lines of the project.
  virtual std::string ProjectDefines() { return {}; }
  // Designer: the search dialog, started with `settings` and filled into them on OK;
  // false on Cancel (and where the program has no search).
  virtual bool AskSearch(DvSearchSettings&) { return false; }
  // Designer: the application of a "DBUSE:" name.
  virtual std::unique_ptr<DvApplication> OpenApplication(const std::string& name) {
    return OpenDesignApplication(name);
  }
};

class CDVDoc : public QObject, public CallMeBack {
 public:
  CDVDoc(DvVariant variant, DvEditorHost& host);
  // Closes the frames of the document's views.
  ~CDVDoc() override;

  DvVariant Variant() const { return variant_; }
  DvEditorHost& Host() const { return host_; }
  const std::string& Path() const { return path_; }
  void SetPath(const std::string& path) { path_ = path; }
  // The views in the order they were made; the first is the source.
  const std::vector<CDVView*>& Views() const { return views_; }
  CDVView* SourceView() const { return views_.empty() ? nullptr : views_.front(); }

  // Reads the file into the source view; false when it does not open, and then *failure
  // (when given) says why in a German sentence naming the file (a fifo, a device, a
  // folder, a file too large for a source).
  bool Load(const std::string& path, std::string* failure = nullptr);
  // Writes the source view's text to the path (asking the host for one when there is
  // none); false when nothing was written.
  bool Save();
  bool IsModified() const;

  // Compiles the source as the document's program does; the number of messages the
  // compile counted (0 also when the source was not saved and so not compiled).
  int Compile();
  // The oldest open error window; null when there is none.
  CDVView* GetErrorView() const;
  // Opens one more error window and loads "ERRS" into the oldest.
  void ShowErrors();
  // After a compile without errors: the open error windows list nothing.
  void ClearErrorViews();
  std::string ErrorWindowTitle() const { return kErrorWindowPrefix + path_; }

  // Designer: 4097, 4106, 4192; every other code answers its first argument.
  intptr_t Call(int code, void* first, void* second) override;
  // The application the first good "DBUSE:" text opened; null before.
  DvApplication* Application() const { return application_.get(); }

  // Views register themselves.
  void AddView(CDVView* view);
  void RemoveView(CDVView* view);
  // The document deletes itself (later) when its last view has gone.
  void SetDeleteWithLastView() { delete_with_last_view_ = true; }

 private:
  int CompileDesigner();
  int CompileWorkbench();
  // Closes the session's streams and shows its error list, or clears it after a clean
  // compile; the session's count of messages.
  int EndCompile(dvclib::CompileSession& session);
  void* ApplicationFor(const char* text);

  DvVariant variant_;
  DvEditorHost& host_;
  std::string path_;
  std::vector<CDVView*> views_;
  std::unique_ptr<DvApplication> application_;
  bool delete_with_last_view_ = false;
};

}  // namespace morvui
