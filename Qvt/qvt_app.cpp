// The application object's configuration, identity buffers and machine settings. The
// user determination is in qvt_app_user.cpp, the client firm in qvt_app_mandant.cpp, the
// user's record in qvt_app_record.cpp and the shortcut texts in qvt_app_shortcuts.cpp.
#include "Qvt/qvt_app.h"

#include <algorithm>

#include "Qvt/runtime_config.h"
#include "Qvt/shell_services.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtcom/text/config_line.h"
#include "Qvtdb/qvt_paths.h"

ShellServices::~ShellServices() = default;

bool IsPlainMandantId(const CString& id) {
  if (id.empty() || id.size() > kMandantIdLimit || id == "." || id == "..") return false;
  // Bytes are compared unsigned: where char is signed, an umlaut such as 0xFC would be negative
  // and count as a control character.
  for (unsigned char c : id)
    if (c < 0x20 || c == 0x7F || c == '\\' || c == '/' || c == ':') return false;
  return true;
}

bool IsMandantPath(const CString& id) {
  if (id.empty() || id.size() > kMandantPathLimit) return false;
  for (unsigned char c : id)
    if (c < 0x20 || c == 0x7F) return false;
  const unsigned char first = static_cast<unsigned char>(id[0]);
  if (first == '\\' || first == '/') return true;
  const bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
  // Two characters are enough, so "C:" is a path, while a lone "C" is a plain id.
  return letter && id.size() >= 2 && id[1] == ':';
}

// No id passes both tests: a path has a slash, a backslash or a colon, and a plain id must have
// none of them.
bool IsUsableMandantId(const CString& id) { return IsPlainMandantId(id) || IsMandantPath(id); }

CQVTApp::CQVTApp() = default;

void CQVTApp::ReadConfiguration() {
  const std::string main(QVTMainPath().View());
  const std::string config = main + kConfigFileName;
  ReadDatabaseConfig(config.c_str());
  ReadRuntimeConfig(config.c_str());
  ReadProjectVariables((main + kProjectFileName).c_str());
}

void CQVTApp::SetIdentity(const CString& userId, const CString& name, const CString& number,
                          const CString& levels) {
  // Keeps the full id here, because the exported buffer UserID holds just its start.
  userId_ = userId;
  SetExportedText(UserID, userId.c_str());
  SetExportedText(g_UserName, name.c_str());
  SetExportedText(g_UserNr, number.c_str());
  SetExportedText(g_levelgroup, levels.empty() ? kNoRights : levels.c_str());
}

void CQVTApp::ApplyMachineSettings() {
  // Without a stored value the current capacity is the default, so it stays as it is if already in
  // range. A stored -5 becomes 0, and a value above kMaskCacheLimit becomes that limit.
  const std::int32_t capacity = profile_.GetInt(kSectionMachine, "MaxTableCache", GetTableCache());
  SetTableCache(std::clamp(capacity, 0, kMaskCacheLimit));
}
