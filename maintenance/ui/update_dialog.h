// UpdateDlg (139, "Programmänderung kopieren"): the window of a program update's first
// phase over the update session. "Kopieren" (1036) copies the disk or folder named in
// "Quelle :" (1034); the instruction (1035), the disk number (1037) and count (1038) and
// the file being copied (1039) follow the session. The zip button (1068) unpacks an
// archive chosen in a file dialog or one ".zip" file dropped on it; it is disabled when
// the unzip library or its entry is missing. The dialog ends with "OK" by itself when the
// session says all was copied; "OK" is enabled once a disk without label was copied.
// Qt header; GUI thread only.
#pragma once

#include <string>

#include "maintenance/ui/export.h"
#include "maintenance/update_session.h"
#include "platform/window/dialog.h"

namespace qvtserv {

inline constexpr int kUpdateTemplate = 139;
inline constexpr int kUpdateSourceField = 1034;
inline constexpr int kUpdateInstructionField = 1035;
inline constexpr int kUpdateCopyButton = 1036;
inline constexpr int kUpdateDiskField = 1037;
inline constexpr int kUpdateDiskCountField = 1038;
inline constexpr int kUpdateFileField = 1039;
inline constexpr int kZipButton = 1068;

// True for one name longer than four characters that ends in ".zip" in any letter case.
QVTSERV_UI_API bool IsZipName(const std::string& name);

class QVTSERV_UI_API UpdateDlg final : public qvtwin::Dialog {
 public:
  UpdateDlg(UpdateSession& session, QWidget* parent = nullptr);

  // Unpacks the archive as a drop on the zip button does (the button's drop handler
  // calls this); false when it is not taken or could not be unpacked.
  bool TakeArchive(const std::string& archive);

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;

 private:
  class ZipButton;
  void CopySource();
  void ChooseArchive();
  void ShowSession();

  UpdateSession& session_;
};

}  // namespace qvtserv
