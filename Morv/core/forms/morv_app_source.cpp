// Opening a document's application for the designer: the application base over the set
// of the document's short name, in design mode.
#include "Morv/core/forms/morv_app_source.h"

#include "Qvtappl/app/base_app.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/text/case_map.h"

MorvApplicationSource::MorvApplicationSource() : previous_(SetDocApplicationSource(this)) {}

MorvApplicationSource::~MorvApplicationSource() { SetDocApplicationSource(previous_); }

std::unique_ptr<DocApplication> MorvApplicationSource::OpenForDesign(const CString& shortName) {
  auto app = std::make_unique<QVTBaseApp>();
  app->Create(0, true);
  CString name = shortName;
  for (char& c : name) c = static_cast<char>(platform::ToUpper1252(static_cast<unsigned char>(c)));
  if (!app->OpenApp(name, true)) throw QVTError(("Anwendung " + name + " nicht gefunden").c_str());
  return app;
}
