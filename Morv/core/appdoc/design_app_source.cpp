// The designer's application source: a QVTBaseApp opened for design.
#include "Morv/core/appdoc/design_app_source.h"

#include "Qvtappl/app/base_app.h"

std::unique_ptr<DocApplication> DesignApplicationSource::OpenForDesign(const CString& shortName) {
  auto application = std::make_unique<QVTBaseApp>();
  application->Create(0, true);
  application->OpenApp(shortName, true);
  return application;
}
