// The designer's application source without choosers.
#include "Morv/core/appdoc/design_app_source.h"

#include "Morv/core/design_application.h"
#include "Qvtappl/app/base_app.h"

std::unique_ptr<DocApplication> DesignApplicationSource::OpenForDesign(const CString& shortName) {
  return morvcore::OpenDesignApplication(shortName);
}
