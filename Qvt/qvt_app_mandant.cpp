// Making a client firm ("Mandant") current: its folder under the main folder (or the folder
// its full path names, for local tables) becomes the data path, locally and relative to
// the table server, and the first line of its
// "MANDANT.TXT" its name. The folder is checked through the thread's own folder stack
// (tools_folder.h), so the process's current folder never changes.
#include "Qvt/qvt_app.h"

#include <algorithm>

#include "Qvtappl/app/app_file_cache.h"
#include "Qvtappl/app/formular_parameter.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtappl/tools/tools_folder.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/files/file_handle.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/qvtfile.h"
#include "platform/files/read_plain_file.h"

namespace {

constexpr const char* kMandantFileName = "MANDANT.TXT";
constexpr const char* kNotCreated = " ist nicht angelegt !";

// The firm's name from its file; false when it cannot be read, is no plain file (a device,
// a fifo) or is larger than a name file ever is.
bool ReadFirstLine(const std::string& path, CString& line) {
  constexpr std::int64_t kMaxMandantFileBytes = 64 * 1024;
  std::string text;
  if (!platform::ReadPlainFile(path, kMaxMandantFileBytes, &text).ok()) return false;
  line = MandantNameOf(text);
  return true;
}

// The tables of a firm live in its folder: what the process keeps open or cached of them
// (the form parameters' table, the application list's reads, the masks put aside) would
// go on answering for the firm left. It goes, and the next use opens the new firm's.
void ForgetFirmTables() {
  CleanFormularParameter();
  AppFileCache::Clear();
  ClearQVTMaskCache();
}

}  // namespace

CString MandantNameOf(std::string_view text) {
  const std::string_view line = text.substr(0, std::min(text.find_first_of("\r\n"), kMandantNameLimit));
  return CString(line);
}

bool CQVTApp::SelectMandant(const CString& mandant) {
  // "0" is the folder "Mandant0"; "12" the folder "12"; a full path names the folder itself.
  const bool path = IsMandantPath(mandant);
  const CString display = (!path && mandant.size() == 1 ? "Mandant" : "") + mandant;
  if (!path && !IsPlainMandantId(mandant)) {
    QVTMessageBox((display + kNotCreated).c_str(), kMbIconStop);
    return false;
  }
  if (path && qvtdb::IsTableServerClient()) {
    QVTMessageBox(("Mandant \"" + mandant + "\" ist ung\xFCltig").c_str(), kMbIconStop);
    return false;
  }
  const CString folder = path ? display : std::string(QVTMainPath().View()) + display;
  const CString relativeFolder = path ? display : std::string(QVTRelMainPath().View()) + display;
  bool selected = false;
  {
    DirScope current(folder.c_str());
    if (!current.pushed()) {
      QVTMessageBox((display + kNotCreated).c_str(), kMbIconStop);
    } else {
      ForgetFirmTables();
      qvtdb::SetInstallPath(qvtdb::InstallPath::kData, SString((folder + "\\").c_str()));
      qvtdb::SetInstallPath(qvtdb::InstallPath::kRelData, SString((relativeFolder + "\\").c_str()));
      mandant_ = mandant;
      selected = ReadFirstLine(folder + "\\" + kMandantFileName, mandantName_);
    }
  }
  TableFiles::ReloadVolumes();
  return selected;
}
