// The default printer as the window program's services know it from the print system.
#include "Qvt/qvt_app.h"
#include "Qvt/shell_services.h"

CString ShellServices::DefaultPrinterName() { return {}; }

bool CQVTApp::GetDefaultPrinter(CString& name) const {
  name = services_ != nullptr ? services_->DefaultPrinterName() : CString();
  return !name.empty();
}
