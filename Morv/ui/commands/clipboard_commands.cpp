// The canvas's clipboard and object-file commands (clipboard_commands.h).
#include "Morv/ui/commands/clipboard_commands.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <span>
#include <string>
#include <vector>

#include "Morv/core/canvas/object_stream.h"
#include "Morv/ui/commands/command_support.h"
#include "Morv/ui/morv_view.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/files/replace_file.h"
#include "platform/window/text.h"

namespace morvui {

namespace {

// The dialogs' filter in Qt's form.
constexpr char kDialogFilter[] = "Morv Exportdateien (*.cpo)";

// After a read: loose items follow the pointer until a click places them. A stream with
// groups and loose items together inserts the groups and still places the items, so
// none of them is left outside every group.
bool AfterRead(CMorvView& view, const ReadObjectsResult& read) {
  // A stream with two groups and three items starts the placing and gives true; one with neither
  // gives false, though the viewport is still repainted.
  if (read.items > 0) view.StartPlacingPasted();
  view.viewport()->update();
  return read.items > 0 || read.groups > 0;
}

}  // namespace

QString ExportFailedText(const QString& path) {
  return QStringLiteral("Kann Datei %1 nicht schreiben").arg(QDir::toNativeSeparators(path));
}

bool CopySelection(CMorvView& view) {
  const std::vector<CPrintItem*> selection = view.Canvas().Selection();
  if (selection.empty()) return false;
  // The bytes are a serialized copy, independent of the items, so the selection can be deleted
  // afterwards; CutSelection relies on this.
  const std::vector<std::uint8_t> bytes = CopyObjects(view.Doc(), selection);
  auto* data = new QMimeData;
  data->setData(kMorvMimeType, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                          static_cast<qsizetype>(bytes.size())));
  // The clipboard takes ownership of data, so it must not be deleted here.
  QGuiApplication::clipboard()->setMimeData(data);
  return true;
}

bool CutSelection(CMorvView& view) {
  // Copying has to come first, since the deletion removes what would be copied. With an empty
  // selection the document is not touched.
  if (!CopySelection(view)) return false;
  view.DeleteSelection();
  return true;
}

bool CanPaste() {
  // Only the format's presence is tested; whether the stream can be read shows in
  // PasteFromClipboard.
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data != nullptr && data->hasFormat(kMorvMimeType);
}

bool PasteFromClipboard(CMorvView& view) {
  if (!CanPaste()) return false;
  // Kept in a local because the span below points into its buffer, which has to live until
  // PasteObjects returns.
  const QByteArray bytes = QGuiApplication::clipboard()->mimeData()->data(kMorvMimeType);
  // Comes before the read, as AfterRead may start a new placement that a later cancel could hit.
  view.CancelPending();
  try {
    const auto* first = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    return AfterRead(view, PasteObjects(std::span(first, static_cast<std::size_t>(bytes.size())), view.Canvas()));
  } catch (const QVTError&) {
    ShowText(view, QString::fromLatin1(kBadStreamError));
    view.viewport()->update();
    return false;
  }
}

bool ExportSelection(CMorvView& view, const QString& path) {
  const std::vector<CPrintItem*> selection = view.Canvas().Selection();
  if (selection.empty() || path.isEmpty()) return false;
  QString target = path;
  // "Teile" gets the extension added, while "Teile.alt" already has a suffix and stays as it is.
  if (QFileInfo(target).suffix().isEmpty()) target += QString::fromLatin1(kObjectFileExtension);
  // A complete new file takes the old one's place, so it is never missing or half.
  platform::FileReplacement replacement;
  // From here written carries the outcome along: each later step runs only if the ones before it
  // succeeded.
  bool written = replacement.Begin(SystemFileName(target)).ok();
  try {
    written = written && ExportObjectFile(replacement.new_file(), view.Doc(), selection);
  } catch (const QVTError&) {
    written = false;
  }
  // Commit is what puts the new file in the target's place. It is skipped after a failed export,
  // so the older file stays.
  written = written && replacement.Commit().ok();
  // Names target rather than path, so the message shows the file name with any added extension.
  if (!written) ShowText(view, ExportFailedText(target));
  return written;
}

bool ImportObjects(CMorvView& view, const QString& path) {
  // A folder or a missing file ends here without a message, and before CancelPending, so the view
  // keeps its state.
  if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
  view.CancelPending();
  try {
    return AfterRead(view, ImportObjectFile(SystemFileName(path), view.Canvas()));
  } catch (const QVTError&) {
    ShowText(view, QString::fromLatin1(kBadStreamError));
    view.viewport()->update();
    return false;
  }
}

void ExportCommand(CMorvView& view) {
  // Asked before the dialog, so nobody picks a file name when there is nothing to write.
  if (view.Canvas().Selection().empty()) return;
  const QString path = QFileDialog::getSaveFileName(&view, QString(), QString(), QString::fromLatin1(kDialogFilter));
  if (!path.isEmpty()) ExportSelection(view, path);
}

void ImportCommand(CMorvView& view) {
  // Runs ahead of the dialog, so pending work is cancelled even when the user then chooses no
  // file.
  view.CancelPending();
  const QString path = QFileDialog::getOpenFileName(&view, QString(), QString(), QString::fromLatin1(kDialogFilter));
  if (!path.isEmpty()) ImportObjects(view, path);
}

}  // namespace morvui
