// CMorvApp: the designer's application state below its windows: the project (its file,
// loading and the check that a document belongs to it), the generation levels that every
// design document's script generation opens, the in-memory compile of the generated
// source into the document, and the registration of generated documents in the
// application list. One object per designer run, used from its GUI thread only: the
// compiler keeps its state process-wide, so one generation compiles at a time.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Dvclib/base/compile_lock.h"
#include "Morv/core/morv_project.h"
#include "Morv/core/morv_ui.h"
#include "Qvtappl/tools/tools_string.h"

class CFormatMemFile;
class persistent;

inline constexpr const char* kProjectFileName = "VERSION.MPJ";
inline constexpr const char* kMainWindowTitle = "Q.V.T.-System 51/2";

class CMorvApp {
 public:
  // ui stays the caller's and must outlive the object.
  explicit CMorvApp(MorvUserInterface& ui) : ui_(ui) {}
  CMorvApp(const CMorvApp&) = delete;
  CMorvApp& operator=(const CMorvApp&) = delete;

  // ---- project ----
  CMorvProject& Project() { return project_; }
  const CMorvProject& Project() const { return project_; }
  const TypeDef* FindTypeDef(const CString& name) const { return project_.FindTypeDef(name); }
  // Reads the project file (relative names under the thread's current folder). A file
  // that does not open leaves the texts as they were and the project path unset. A title
  // goes to the main window as "Q.V.T.-System 51/2 - <title>".
  void LoadProject(const std::string& path);
  // The full path of the last project file loaded; empty before one.
  const std::string& ProjectPath() const { return projectPath_; }
  // True when the document may be processed: its folder (or the folder above its
  // "FORMULAR" folder) is the project's, its path is empty, or the user says Yes to
  // processing a document outside the project.
  bool CheckProjectFile(const CString& documentPath);

  // ---- generation levels ----
  // Opens a level for a design document (a QVTDataDoc) and writes the source header
  // into source: drops the document's compiled program, zeroes the compiler's error
  // count, opens the error file "ERRS" in the thread's current folder at the outermost
  // level. False, with nothing done, for any other document.
  bool BeginGeneration(persistent* document, CFormatMemFile& source);
  // Compiles the terminated source into the document when compile is set and no error
  // was counted, then closes the level and sets the document's no-error flag. False,
  // with nothing done, when the document is no QVTDataDoc.
  bool CompileGenerated(persistent* document, CFormatMemFile& source, bool compile);
  // The frame every design document's generator runs in: in the main folder, a level
  // for the document (false, with nothing done, when BeginGeneration declines), prepare,
  // then write the source; a fatal compiler message out of write is shown and ends the
  // writing, the source is terminated and compiled when write set compile.
  bool RunGeneration(persistent* document, const std::function<void()>& prepare,
                     const std::function<void(CFormatMemFile& source, bool& compile)>& write);
  // Closes one level: adds the compiler's error count to the total; at the outermost
  // level closes the error file and shows the error list when errors were counted.
  void EndGeneration();
  // A driver that brackets many documents opens a level of its own with this and closes
  // it with EndGeneration after its loop.
  void OpenOuterLevel();
  // A compile that no document brackets (a source file of a batch): its count joins the
  // total that decides the error list at the end of the outermost level.
  void AddCompileErrors(int errors) { errorTotal_ += errors; }
  int GenerationDepth() const { return depth_; }
  int GenerationErrorTotal() const { return errorTotal_; }

  // ---- registration ----
  // Writes the application-list entries of a document's registration text (see
  // morv_register.cpp). True when an existing entry lent its name to a line.
  bool RegisterFromString(const CString& text);

  MorvUserInterface& Ui() { return ui_; }

 private:
  void OpenLevel();
  void CompileInto(class QVTDataDoc& doc, CFormatMemFile& source);

  MorvUserInterface& ui_;
  CMorvProject project_;
  std::string projectPath_;
  std::string errorFile_;
  int depth_ = 0;
  int errorTotal_ = 0;
  // The compiler's count of the current document is in errorTotal_ already: a batch's
  // closing EndGeneration must not add its last document's errors twice.
  bool countTaken_ = false;
  // Held from the outermost level's start to its end: the generated sources' compiles
  // and the count of their messages are the compiler's process-wide state.
  std::unique_ptr<dvclib::CompileLock> compileLock_;
  void HoldCompiler();
};

// Keeps a generation level balanced when a generator leaves by an exception: made right
// after a BeginGeneration that answered true, it closes the level at its end unless
// CompileGenerated closed it already.
class GenerationLevel {
 public:
  explicit GenerationLevel(CMorvApp& app) : app_(app), depth_(app.GenerationDepth()) {}
  ~GenerationLevel() {
    if (depth_ > 0 && app_.GenerationDepth() >= depth_) app_.EndGeneration();
  }
  GenerationLevel(const GenerationLevel&) = delete;
  GenerationLevel& operator=(const GenerationLevel&) = delete;

 private:
  CMorvApp& app_;
  int depth_;
};
