// The designer's way to the application of a document: the application named by the
// document's short name, opened for design (no line buffers, no document start, errors
// thrown). Installed for as long as the object lives.
#pragma once

#include <functional>
#include <memory>

#include "Qvtappl/docs/data_doc.h"

class MorvApplicationSource : public DocApplicationSource {
 public:
  MorvApplicationSource();
  ~MorvApplicationSource() override;
  MorvApplicationSource(const MorvApplicationSource&) = delete;
  MorvApplicationSource& operator=(const MorvApplicationSource&) = delete;

  // The choosers the designer's windows install: the application-definition chooser (a
  // file whose first two characters are the short name) and the application chooser (a
  // short name). Without one nothing is chosen.
  std::function<CString()> chooseDefinitionFile;
  std::function<CString()> chooseApplication;
  CString ChooseDefinitionFile() override { return chooseDefinitionFile ? chooseDefinitionFile() : CString(); }
  CString ChooseApplication() override { return chooseApplication ? chooseApplication() : CString(); }
  // Throws QVTError when the application's set cannot be opened.
  std::unique_ptr<DocApplication> OpenForDesign(const CString& shortName) override;

 private:
  DocApplicationSource* previous_;
};
