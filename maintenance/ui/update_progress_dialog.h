// UpdateProgress (140, "Programmupdate"): the window of the post-update table check, with
// the step in field 1040 and the table in field 1039. Modeless, created on the calling
// (GUI) thread when the check opens it; it serves the waiting events whenever a field
// changes, so it paints during the check. Installs itself as the check's progress view
// for its lifetime. Qt-free header; GUI thread only.
#pragma once

#include <memory>
#include <string>

#include "maintenance/ui/export.h"
#include "maintenance/update_progress.h"

namespace qvtwin {
class Dialog;
}

namespace qvtserv {

inline constexpr int kUpdateProgressTemplate = 140;

class QVTSERV_UI_API UpdateProgressWindow final : public UpdateProgressView {
 public:
  UpdateProgressWindow();
  ~UpdateProgressWindow() override;
  UpdateProgressWindow(const UpdateProgressWindow&) = delete;
  UpdateProgressWindow& operator=(const UpdateProgressWindow&) = delete;

  void Open() override;
  void ShowField(int control, const std::string& text) override;
  void Close() override;

  // The open window, or null (for tests).
  qvtwin::Dialog* Window() const { return window_.get(); }

 private:
  UpdateProgressView* previous_;
  std::unique_ptr<qvtwin::Dialog> window_;
};

}  // namespace qvtserv
