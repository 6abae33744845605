// Installing the designer's way to a document's application.
#include "Morv/core/forms/morv_app_source.h"

#include "Morv/core/design_application.h"
#include "Qvtappl/app/base_app.h"

// Puts the designer's source in place of the current one, which the destructor restores; nested
// objects must therefore end in reverse order of creation.
MorvApplicationSource::MorvApplicationSource() : previous_(SetDocApplicationSource(this)) {}

MorvApplicationSource::~MorvApplicationSource() { SetDocApplicationSource(previous_); }

std::unique_ptr<DocApplication> MorvApplicationSource::OpenForDesign(const CString& shortName) {
  return morvcore::OpenDesignApplication(shortName);
}
