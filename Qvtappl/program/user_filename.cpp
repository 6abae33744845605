// The user's folder through the platform's folder functions, which take Windows paths.
#include "Qvtappl/program/user_filename.h"

#include <cstring>

#include "Qvtappl/program/error_display.h"
#include "Qvtcom/text/config_line.h"
#include "Qvtcom/text/exported_text.h"
#include "Qvtdb/qvt_paths.h"
#include "platform/files/folder.h"

namespace {

// A plain name that stays inside the folder it is joined to.
bool IsPlainUserName(const CString& name) {
  return !name.empty() && name.find_first_of("\\/:") == CString::npos && name.find("..") == CString::npos;
}

}  // namespace

CString BuildUserFilename(const CString& name) {
  const CString user = ExportedTextOf(UserID);
  if (!IsPlainUserName(user) || !IsPlainUserName(name)) {
    ShowErrorDialog(("Ung\xFCltiger Benutzerdateiname: " + user + "\\" + name).c_str());
    return {};
  }
  const SString data = QVTDataPath();
  const CString folder = CString(data.GetData(), static_cast<std::size_t>(data.Len())) + user;
  if (!platform::IsFolder(folder) && !platform::CreateFolder(folder).ok())
    ShowErrorDialog(("Kann Verzeichnis " + folder + " nicht anlegen").c_str());
  return folder + "\\" + name;
}
