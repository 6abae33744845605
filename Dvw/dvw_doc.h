// CDVWDoc: a compiled program (".dx") in the workbench. Opening reads the file into memory
// and loads the program from that image; a program that does not load is reported with
// the run time's error and the document stays without a program. The type has no save
// command, and storing writes nothing, so no path ever truncates a program file.
//
// Automation (DocName, Run, CreateView) is a plain interface of the document: Run opens
// the file that DocName names (canonical path of an existing file only) and runs it in
// the console CreateView made, or without a console.
//
// Threads: GUI thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CallMeBack;
class CDVWView;
class QWidget;
namespace dvrun {
class MacMacro;
}

// What a document asks of the workbench it lives in.
class DvwDocumentHost {
 public:
  virtual ~DvwDocumentHost();
  virtual bool StartedWithArguments() const = 0;
  // The main frame's call-back service (the console hands it the codes it does not know).
  virtual CallMeBack* MainCallBack() = 0;
  // A new shown console frame for the document.
  virtual CDVWView* CreateConsoleFrame(class CDVWDoc& document) = 0;
  // Shows the main window (automation Run); false when there is none.
  virtual bool ShowMainWindow() = 0;
};

class CDVWDoc {
 public:
  explicit CDVWDoc(DvwDocumentHost& host);
  // Ends a running program, then deletes it.
  ~CDVWDoc();
  CDVWDoc(const CDVWDoc&) = delete;
  CDVWDoc& operator=(const CDVWDoc&) = delete;

  // Loads the program of the file; false when the file cannot be read (the error has been
  // shown). A program that does not load leaves the document open without one.
  bool Open(const std::string& path);
  // Storing a compiled program writes nothing.
  bool Store(const std::string& path) const;
  // A new document: no program.
  void New();
  const std::string& Path() const { return path_; }
  dvrun::MacMacro* Program() const { return program_.get(); }

  // ---- automation ----
  std::string DocName() const { return doc_name_; }
  void SetDocName(const std::string& name) { doc_name_ = name; }
  // Always 0.
  short Run();
  void CreateView();

  bool StartedWithArguments() const { return host_.StartedWithArguments(); }
  CallMeBack* MainCallBack() { return host_.MainCallBack(); }
  const std::vector<CDVWView*>& Views() const { return views_; }
  void AddView(CDVWView* view) { views_.push_back(view); }
  void RemoveView(CDVWView* view);
  // True once a headless run (no console) was started and until the document goes.
  bool RanHeadless() const { return ran_headless_; }

 private:
  void DeleteProgram();

  DvwDocumentHost& host_;
  std::string path_;
  std::vector<std::uint8_t> image_;
  std::unique_ptr<dvrun::MacMacro> program_;
  std::string doc_name_;
  CDVWView* created_view_ = nullptr;
  std::vector<CDVWView*> views_;
  bool ran_headless_ = false;
};
