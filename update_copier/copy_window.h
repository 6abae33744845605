// The copy window (dialog 102, caption "QVTCP", icon 128): the source in field 1001 and
// the target in field 1002 while each file is moved; errors as message boxes; the about
// box from its window menu. Qt; GUI thread only.
#pragma once

#include "platform/window/dialog.h"
#include "update_copier/copier_run.h"

namespace qvtcp {

inline constexpr int kCopyWindowTemplate = 102;
inline constexpr int kSourceField = 1001;
inline constexpr int kTargetField = 1002;

class CopyWindow final : public qvtwin::Dialog, public CopierView {
 public:
  CopyWindow();

  void ShowPair(const std::string& source, const std::string& target) override;
  void ShowError(const std::string& text) override;
  void Pump() override;
  void Close() override;
};

}  // namespace qvtcp
