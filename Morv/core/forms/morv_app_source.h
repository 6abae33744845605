// The designer's way to the application of a document: the application named by the
// document's short name, opened for design (no line buffers, no document start, errors
// thrown). Installed for as long as the object lives.
#pragma once

#include <memory>

#include "Qvtappl/docs/data_doc.h"

class MorvApplicationSource : public DocApplicationSource {
 public:
  MorvApplicationSource();
  ~MorvApplicationSource() override;
  MorvApplicationSource(const MorvApplicationSource&) = delete;
  MorvApplicationSource& operator=(const MorvApplicationSource&) = delete;

  // The designer has no chooser below its windows: nothing is chosen.
  CString ChooseDefinitionFile() override { return {}; }
  CString ChooseApplication() override { return {}; }
  // Throws QVTError when the application's set cannot be opened.
  std::unique_ptr<DocApplication> OpenForDesign(const CString& shortName) override;

 private:
  DocApplicationSource* previous_;
};
