// The canvas's single-file imports (import_commands.h).
#include "Morv/ui/commands/import_commands.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include "Morv/core/convert/gfl_reader.h"
#include "Morv/core/convert/mask_convert.h"
#include "Morv/core/forms/morv_doc.h"
#include "Morv/ui/commands/command_support.h"
#include "Morv/ui/morv_view.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/window/text.h"

namespace morvui {

QString LoadFailedText(const QString& path) {
  // Callers append the reader's or the exception's own text after a line feed.
  return QStringLiteral("Fehler bei Laden der Datei ") + QDir::toNativeSeparators(path);
}

bool ImportListFile(CMorvView& view, const QString& path) {
  GflReader reader;
  // Loading touches only the reader, so a file that fails here leaves document and canvas as they
  // were.
  if (!reader.Load(SystemFileName(path))) {
    QString text = LoadFailedText(path);
    if (!reader.LastError().empty()) text += QStringLiteral("\n") + qvtwin::ToQString(reader.LastError());
    ShowText(view, text);
    return false;
  }
  view.Doc().SetShortName(reader.ShortName());
  try {
    reader.ConvertToForm(view.Canvas());
  } catch (const QVTError& error) {
    ShowText(view, LoadFailedText(path) + QStringLiteral("\n") + qvtwin::ToQString(error.what()));
    view.viewport()->update();
    return false;
  }
  // Reached only after a complete conversion; the failing paths return before the document is
  // marked.
  view.Doc().MarkModified();
  view.UpdateScrollSizes();
  view.viewport()->update();
  return true;
}

bool ImportMaskFile(CMorvView& view, const QString& path) {
  if (view.Doc().Kind() != MorvDocKind::kMask) return false;
  const QString name = QFileInfo(path).fileName();
  const CString previousName = view.Doc().GetShortName();
  // "KUNDEN.DBD" gives "KU"; a name of one character is taken whole. The previous name is kept
  // above so that it can be put back.
  view.Doc().SetShortName(qvtwin::FromQString(name.left(2)));
  MaskConversion conversion;
  try {
    conversion = ConvertMaskFile(SystemFileName(path), view.Canvas());
  } catch (const QVTError& error) {
    // The exception's text goes into the result, so a thrown error and a reported one share the
    // failure branch below.
    conversion.error = error.what();
  }
  // Done before the result is looked at, because a failed conversion may still have left groups in
  // the canvas.
  view.UpdateScrollSizes();
  view.viewport()->update();
  if (!conversion.converted) {
    // With two or more groups the document holds converted content, so it keeps the new short
    // name; with at most one the old name returns.
    if (view.Doc().GetGroups().size() <= 1) view.Doc().SetShortName(previousName);  // nothing was built
    if (!conversion.error.empty()) ShowText(view, qvtwin::ToQString(conversion.error));
    return false;
  }
  // A failed conversion does not get here, even if some groups were built.
  view.Doc().MarkModified();
  return true;
}

void ImportListFileCommand(CMorvView& view, const QString& convertFolder) {
  const QString path = QFileDialog::getOpenFileName(&view, QString(), convertFolder,
                                                    QStringLiteral("GFL Dateien (*.gfl *.frm)"));
  // A cancelled dialog gives an empty path, which must not reach the reader as a file name.
  if (!path.isEmpty()) ImportListFile(view, path);
}

void ImportMaskFileCommand(CMorvView& view, const QString& convertFolder) {
  // ImportMaskFile tests the kind as well; testing it here spares the user a dialog that could
  // lead to nothing.
  if (view.Doc().Kind() != MorvDocKind::kMask) return;
  const QString path =
      QFileDialog::getOpenFileName(&view, QString(), convertFolder, QStringLiteral("DBD Ddateien (*.dbd)"));
  // The result can be dropped, since ImportMaskFile has already shown any error text it received.
  if (!path.isEmpty()) ImportMaskFile(view, path);
}

}  // namespace morvui
