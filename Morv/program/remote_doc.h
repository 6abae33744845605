// CMorvRemoteDoc: the designer's document for another program that wants a design file
// edited: it names the file (DocName) and calls Edit, and the designer shows its main
// window and opens the file, or brings it forward when it is open already. The program
// offers one on the session bus (remote_bus.h). GUI thread only.
#pragma once

#include <string>

namespace morvprog {

class CMorvProgram;

class CMorvRemoteDoc {
 public:
  explicit CMorvRemoteDoc(CMorvProgram& program) : program_(program) {}

  // The file to edit (1252 path), empty at first; reading gives a copy.
  std::string DocName() const { return docName_; }
  void SetDocName(const std::string& name) { docName_ = name; }

  // Shows the main window in its normal state and opens the file by its extension (an
  // open document is activated instead); its views are redrawn. A file that cannot be
  // opened is reported by the opening. Always 0.
  short Edit();

 private:
  CMorvProgram& program_;
  std::string docName_;
};

}  // namespace morvprog
