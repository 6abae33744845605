#include "Morv/program/program_surface.h"

#include <QDialog>
#include <QFileDialog>
#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

#include "Morv/program/program_text.h"
#include "script_editor/load_error_text.h"
#include "platform/processes/process.h"
#include "platform/window/dialog.h"
#include "platform/text/codepage.h"

namespace morvprog {
namespace {

// The buttons carry German texts whatever language Qt itself speaks. The answer is the
// button that was pressed, never its place in the box: Qt lays buttons out by role and
// platform. A box closed without a button answers "Abbrechen", or "Nein" without one.
ProgramSurface::Answer AskWithButtons(QWidget* parent, const QString& text, bool cancel) {
  QMessageBox box(QMessageBox::Warning, "Morv", text, QMessageBox::NoButton, parent);
  QPushButton* yes = box.addButton(QStringLiteral("Ja"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("Nein"), QMessageBox::NoRole);
  if (cancel) box.setEscapeButton(box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole));
  qvtwin::RunModal(box);
  const QAbstractButton* pressed = box.clickedButton();
  if (pressed == yes) return ProgramSurface::Answer::kYes;
  if (pressed == no) return ProgramSurface::Answer::kNo;
  return cancel ? ProgramSurface::Answer::kCancel : ProgramSurface::Answer::kNo;
}

// A load error's own English words come out in German.
void ShowMessage(QWidget* parent, QMessageBox::Icon icon, const CString& text) {
  QMessageBox box(icon, "Morv", FromText(morvscript::LoadErrorForPerson(text)), QMessageBox::Ok, parent);
  qvtwin::RunModal(box);
}

}  // namespace

bool QtSurface::AskYesNo(const CString& text) { return AskWithButtons(parent_, FromText(text), false) == Answer::kYes; }

ProgramSurface::Answer QtSurface::AskYesNoCancel(const CString& text) { return AskWithButtons(parent_, FromText(text), true); }

void QtSurface::ShowError(const CString& text) { ShowMessage(parent_, QMessageBox::Critical, text); }
void QtSurface::ShowWarning(const CString& text) { ShowMessage(parent_, QMessageBox::Warning, text); }

std::vector<std::string> QtSurface::AskOpenFiles(const QString& folder, const QString& filters) {
  std::vector<std::string> paths;
  for (const QString& file : QFileDialog::getOpenFileNames(parent_, QStringLiteral("\u00d6ffnen"), folder, filters))
    paths.push_back(file.toStdString());
  return paths;
}

std::string QtSurface::AskOpenFile(const QString& caption, const QString& preset, const QString& filter) {
  return QFileDialog::getOpenFileName(parent_, caption, preset, filter).toStdString();
}

std::string QtSurface::AskSaveFile(const QString& preset, const QString& filter) {
  return QFileDialog::getSaveFileName(parent_, QStringLiteral("Speichern unter"), preset, filter).toStdString();
}

bool QtSurface::RunDialog(QDialog& dialog) { return dialog.exec() == QDialog::Accepted; }

bool QtSurface::OpenInBrowser(const std::string& target) { return platform::OpenDocument(target); }

}  // namespace morvprog
