// The progress window of the post-update table check (dialog 140, "Programmupdate"):
// the step in field 1040 and the table in field 1039, shown without any window through
// a view the host installs. Texts 1252.
#pragma once

#include <string>

#include "maintenance/export.h"

namespace qvtserv {

inline constexpr int kUpdateStepField = 1040;
inline constexpr int kUpdateTableField = 1039;

class QVTSERV_API UpdateProgressView {
 public:
  virtual ~UpdateProgressView();
  virtual void Open() = 0;
  virtual void ShowField(int control, const std::string& text) = 0;
  virtual void Close() = 0;
};

// Installs the view (null: none) and answers the previous one; it stays the caller's.
QVTSERV_API UpdateProgressView* SetUpdateProgressView(UpdateProgressView* view);

}  // namespace qvtserv
