// The about box. The memory comes from the kernel's "/proc/meminfo", the free space from
// the file system of the current folder.
#include "Morv/program/about_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace morvprog {
namespace {

// Reads the file as pairs of a key and a number and drops the rest of each line, such as the unit.
// The result is 0 when the file cannot be opened, or when a line before the wanted one has no
// number as its second word, since the failed read ends the loop.
std::uint64_t TotalMemoryKb() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  std::uint64_t value = 0;
  while (in >> key >> value) {
    if (key == "MemTotal:") return value;
    in.ignore(256, '\n');
  }
  return 0;
}

// Rounds down to whole KB: 1535 available bytes give 1. An empty result means the query failed,
// which is different from 0, a full disk.
std::optional<std::uint64_t> FreeDiskKb() {
  std::error_code error;
  const std::filesystem::space_info space = std::filesystem::space(std::filesystem::current_path(error), error);
  if (error) return std::nullopt;
  return space.available / 1024;
}

}  // namespace

QString MemoryText(std::uint64_t totalKb) { return QString("%1 KB").arg(totalKb); }
// A full disk still reads "0 KB frei"; only an empty value gets the other text.
QString DiskText(std::optional<std::uint64_t> freeKb) {
  return freeKb ? QString("%1 KB frei").arg(*freeKb) : QStringLiteral("Nicht verf\u00fcgbar");
}

// Both values are read once, here, so an open box does not follow later changes. The widgets
// belong to the dialog and go with it.
CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("d100");
  setWindowTitle(QStringLiteral("Info \u00fcber Morv"));
  auto* form = new QFormLayout(this);
  form->addRow(new QLabel("Q.V.T.-System 51/2 Formulargenerator", this));
  auto* memory = new QLabel(MemoryText(TotalMemoryKb()), this);
  memory->setObjectName("c101");
  form->addRow("Hauptspeicher:", memory);
  auto* disk = new QLabel(DiskText(FreeDiskKb()), this);
  disk->setObjectName("c107");
  form->addRow("Plattenplatz", disk);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  form->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
}

}  // namespace morvprog
