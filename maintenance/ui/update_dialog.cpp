// The update dialog: its controls mirror the session after each step.
#include "maintenance/ui/update_dialog.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "maintenance/ui/zip_button_bitmaps.h"
#include "platform/text/case_map.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"

namespace qvtserv {
namespace {

// The one local file a drag carries, or empty.
QString DroppedFile(const QMimeData* data) {
  // A drag of two archives counts as none. The empty result needs no test of its own in the
  // callers, as IsZipName refuses it by its length.
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return QString();
  const QUrl& url = data->urls().front();
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

QLabel* FramedField(int id) {
  auto* field = new QLabel;
  field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  qvtwin::SetControlId(field, id);
  return field;
}

}  // namespace

bool IsZipName(const std::string& name) {
  // At least one character must stand before the ending: "a.zip" has five and passes, ".zip" has
  // four and fails. The test also keeps size() - 4 below from wrapping round for shorter names.
  if (name.size() <= 4) return false;
  std::string end = name.substr(name.size() - 4);
  platform::UpperInPlace1252(end.data(), end.size());
  return end == ".ZIP";
}

// The zip button takes one dropped ".zip" file.
class UpdateDlg::ZipButton final : public QPushButton {
 public:
  // The dialog is kept by reference to hand it the dropped archive; it owns the button through its
  // layout and so outlives it.
  explicit ZipButton(UpdateDlg& dialog) : dialog_(dialog) {
    setAcceptDrops(true);
    setToolTip("Update aus einem Zip-Archiv");
    const QPixmap up = ZipButtonBitmap(ZipButtonState::kUp);
    setIcon(ZipButtonIcon());
    // Taken from the picture itself, 40 by 28, as the style's own icon size would otherwise apply.
    setIconSize(up.size());
    // Pressed, the button shows its pressed picture.
    connect(this, &QPushButton::pressed, this, [this] {
      setIcon(QIcon(ZipButtonBitmap(ZipButtonState::kDown)));
    });
    // The press replaced the icon by one holding a single picture, so the whole set is built again
    // to get the focused and disabled ones back.
    connect(this, &QPushButton::released, this, [this] { setIcon(ZipButtonIcon()); });
  }

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override {
    // A drag left unaccepted here makes the button no drop target, so Qt delivers no drop for it.
    if (IsZipName(qvtwin::FromQString(DroppedFile(event->mimeData())))) event->acceptProposedAction();
  }
  void dropEvent(QDropEvent* event) override {
    const std::string archive = qvtwin::FromQString(DroppedFile(event->mimeData()));
    if (!IsZipName(archive)) return;
    event->acceptProposedAction();
    // The result is not needed: TakeArchive itself ends the dialog or refreshes it.
    dialog_.TakeArchive(archive);
  }

 private:
  UpdateDlg& dialog_;
};

// Only builds the controls and gives them their ids; OnInitDialog fills them. The session is held
// by reference and must outlive the dialog.
UpdateDlg::UpdateDlg(UpdateSession& session, QWidget* parent)
    : qvtwin::Dialog(kUpdateTemplate, parent), session_(session) {
  setWindowTitle(QString::fromUtf8("Programmänderung kopieren"));
  auto* layout = new QVBoxLayout(this);
  auto* instruction = FramedField(kUpdateInstructionField);
  instruction->setMinimumSize(380, 140);
  instruction->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(instruction);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel("Quelle :"), 0, 0);
  auto* source = new QLineEdit;
  qvtwin::SetControlId(source, kUpdateSourceField);
  grid->addWidget(source, 0, 1, 1, 3);
  grid->addWidget(new QLabel("Diskette"), 1, 0);
  grid->addWidget(FramedField(kUpdateDiskField), 1, 1);
  grid->addWidget(new QLabel("von"), 1, 2);
  grid->addWidget(FramedField(kUpdateDiskCountField), 1, 3);
  grid->addWidget(new QLabel("Kopiere Datei : "), 2, 0);
  grid->addWidget(FramedField(kUpdateFileField), 2, 1, 1, 3);
  layout->addLayout(grid);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(MakeButton(kUpdateCopyButton, "Kopieren"));
  auto* zip = new ZipButton(*this);
  qvtwin::SetControlId(zip, kZipButton);
  // This button is not made by MakeButton, so its id and its way into OnCommand are set by hand.
  connect(zip, &QPushButton::clicked, this, [this] { OnCommand(kZipButton); });
  buttons->addWidget(zip);
  buttons->addStretch();
  buttons->addWidget(MakeButton(qvtwin::kIdOk, "OK"));
  buttons->addWidget(MakeButton(qvtwin::kIdCancel, "Abbruch"));
  layout->addLayout(buttons);
}

void UpdateDlg::OnInitDialog() {
  // Written only here and not in ShowSession, so what the user types survives each step.
  SetItemText(kUpdateSourceField, session_.Source());
  ShowSession();
  auto* copy = qvtwin::FindControlAs<QPushButton>(this, kUpdateCopyButton);
  // Comes after ShowSession, which may make "OK" the default: the later call wins, and the dialog
  // opens with "Kopieren" on Enter.
  copy->setDefault(true);
  EnableItem(kZipButton, session_.ArchivesAccepted());
}

void UpdateDlg::ShowSession() {
  SetItemText(kUpdateInstructionField, session_.Instruction());
  SetItemText(kUpdateDiskField, std::to_string(session_.DiskNumber()));
  SetItemText(kUpdateDiskCountField, std::to_string(session_.DiskCount()));
  SetItemText(kUpdateFileField, session_.CurrentFile());
  const bool okEnabled = session_.OkEnabled();
  EnableItem(qvtwin::kIdOk, okEnabled);
  // Once a disk without label was copied its count cannot tell the end, so Enter now finishes
  // instead of copying again.
  if (okEnabled) qvtwin::FindControlAs<QPushButton>(this, qvtwin::kIdOk)->setDefault(true);
}

void UpdateDlg::OnCommand(int id) {
  if (id == kUpdateCopyButton) CopySource();
  if (id == kZipButton) ChooseArchive();
}

// The source must be set before CopyDisk, which reads label and list from it. CopyDisk returns
// only when the disk is done or has failed, so the fields change once, after it. If the third disk
// is labelled "QVT3OF3", the copied count reaches 3 of 3, Ended() turns true and the dialog closes
// by itself.
void UpdateDlg::CopySource() {
  session_.SetSource(ItemText(kUpdateSourceField));
  session_.CopyDisk();
  ShowSession();
  if (session_.Ended()) EndDialog(qvtwin::kIdOk);
}

void UpdateDlg::ChooseArchive() {
  QFileDialog dialog(this, QString(), QString(), "Zip Dateien *.zip (*.zip)");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  // A cancelled choice leaves session and fields as they were.
  if (qvtwin::RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const std::string archive = qvtwin::FromQString(dialog.selectedFiles().front());
  TakeArchive(archive);
}

bool UpdateDlg::TakeArchive(const std::string& archive) {
  // Both ways in, drop and file dialog, meet here, so the name and the library are tested whatever
  // the caller checked before. A refusal changes nothing.
  if (!IsZipName(archive) || !session_.ArchivesAccepted()) return false;
  const bool unpacked = session_.UnpackArchive(archive);
  if (unpacked) {
    EndDialog(qvtwin::kIdOk);
  } else {
    // The library's call-backs change the current file while unpacking, so the fields are
    // refreshed even after a failure.
    ShowSession();
  }
  return unpacked;
}

}  // namespace qvtserv
