// DesignApplicationSource: what the designer's documents get when they ask for their
// application (QVTDataDoc::GetApplication): the application base opened for design on the
// installation's form folder (Morv/core/design_application.h). The designer's windows add the choosers; without them
// (tests, batch runs) nothing is chosen and a document without short name gets none.
#pragma once

#include <memory>

#include "Qvtappl/docs/data_doc.h"

class DesignApplicationSource : public DocApplicationSource {
 public:
  CString ChooseDefinitionFile() override { return {}; }
  CString ChooseApplication() override { return {}; }
  // morvcore::OpenDesignApplication: the set of that short name, or the set that holds a
  // table kept by position. Throws QVTError when none opens.
  std::unique_ptr<DocApplication> OpenForDesign(const CString& shortName) override;
};
