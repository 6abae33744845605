// The designer's way to the application of a document: the application named by the
// document's short name, opened for design (morvcore::OpenDesignApplication), with the
// designer's choosers. Installed for as long as the object lives.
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
  // morvcore::OpenDesignApplication: throws QVTError when no set opens.
  std::unique_ptr<DocApplication> OpenForDesign(const CString& shortName) override;

 private:
  DocApplicationSource* previous_;
};
