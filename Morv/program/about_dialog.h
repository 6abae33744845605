// CAboutDlg "Info über Morv": the main memory and the free space of the current folder's
// drive, each in KB ("Nicht verfügbar" when the free space cannot be read). Controls carry
// their numbers as object names ("c101", "c107"). GUI thread only.
#pragma once

#include <QDialog>
#include <cstdint>
#include <optional>

namespace morvprog {

// The texts of the two values.
QString MemoryText(std::uint64_t totalKb);
QString DiskText(std::optional<std::uint64_t> freeKb);

class CAboutDlg : public QDialog {
 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace morvprog
