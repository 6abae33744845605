// DesignApplicationSource: what the designer's documents get when they ask for their
// application (QVTDataDoc::GetApplication): the application base opened for design on the
// installation's form folder. The designer's windows add the choosers; without them
// (tests, batch runs) nothing is chosen and a document without short name gets none.
#pragma once

#include <memory>

#include "Qvtappl/docs/data_doc.h"

class DesignApplicationSource : public DocApplicationSource {
 public:
  CString ChooseDefinitionFile() override { return {}; }
  CString ChooseApplication() override { return {}; }
  // A QVTBaseApp created for design and opened with the set of that short name. Throws
  // QVTError when the set cannot be opened.
  std::unique_ptr<DocApplication> OpenForDesign(const CString& shortName) override;
};
