// ProgramOutputs: what the window program installs for its reports, forms and documents
// while it runs, and gives back at its end: report dialogs opened by the job host, the
// report runs' progress windows (WindowRunServices), the data output dialogs and the
// data output run that takes the name chosen in the program's output-file dialog as
// confirmed, the label run over the program's label printer, previews in the frame's MDI
// area, the spool print dialog's printer check, the application window's record print,
// and the documents' windows and form maker.
//
// Threads: the GUI thread.
#pragma once

#include <memory>

#include "Qvt/program/export.h"

class CQVTApp;
class MacroPacer;
class QMdiArea;
class WindowJobHost;

class QVT_PROGRAM_API ProgramOutputs {
 public:
  // app and its profile outlive the outputs.
  ProgramOutputs(CQVTApp& app, QMdiArea& area, WindowJobHost& jobHost, MacroPacer* macro);
  ~ProgramOutputs();
  ProgramOutputs(const ProgramOutputs&) = delete;
  ProgramOutputs& operator=(const ProgramOutputs&) = delete;

  // The documents' form maker with the forms' services of now (after the logon: the
  // user's folder is the user's).
  void InstallDocumentForms();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};
