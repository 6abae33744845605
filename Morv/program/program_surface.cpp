#include "Morv/program/program_surface.h"

#include <QDialog>
#include <QFileDialog>
#include <QAbstractButton>
#include <QMessageBox>

#include "Morv/program/program_text.h"
#include "script_editor/load_error_text.h"
#include "platform/processes/process.h"
#include "platform/text/codepage.h"

namespace morvprog {
namespace {

// The buttons carry German texts whatever language Qt itself speaks.
int AskWithButtons(QWidget* parent, const QString& text, bool cancel) {
  QMessageBox box(QMessageBox::Warning, "Morv", text, QMessageBox::NoButton, parent);
  box.addButton(QStringLiteral("Ja"), QMessageBox::YesRole);
  box.addButton(QStringLiteral("Nein"), QMessageBox::NoRole);
  if (cancel) box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
  box.exec();
  const QList<QAbstractButton*> buttons = box.buttons();
  return static_cast<int>(buttons.indexOf(box.clickedButton()));
}

}  // namespace

bool QtSurface::AskYesNo(const CString& text) { return AskWithButtons(parent_, FromText(text), false) == 0; }

ProgramSurface::Answer QtSurface::AskYesNoCancel(const CString& text) {
  switch (AskWithButtons(parent_, FromText(text), true)) {
    case 0: return Answer::kYes;
    case 1: return Answer::kNo;
    default: return Answer::kCancel;
  }
}

// A load error's own English words come out in German.
void QtSurface::ShowError(const CString& text) {
  QMessageBox::critical(parent_, "Morv", FromText(morvscript::LoadErrorForPerson(text)));
}
void QtSurface::ShowWarning(const CString& text) {
  QMessageBox::warning(parent_, "Morv", FromText(morvscript::LoadErrorForPerson(text)));
}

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
