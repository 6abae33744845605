// The designer program tests' fixture: the demo installation written into a temporary
// folder that is the process's current folder (the designer starts in its installation),
// with a project file "VERSION.MPJ", a profile folder of the test's own, and a surface
// that answers the designer's questions and dialogs as a test tells it and records what
// the designer shows.
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Morv/program/program_surface.h"
#include "testsupport/child_process.h"

namespace morvprogtest {

class RecordingSurface : public morvprog::ProgramSurface {
 public:
  bool AskYesNo(const CString& text) override {
    questions.push_back(text);
    return answer;
  }
  // Three-way questions take threeWay when set, else answer as Yes or No.
  Answer AskYesNoCancel(const CString& text) override {
    questions.push_back(text);
    return threeWay.value_or(answer ? Answer::kYes : Answer::kNo);
  }
  void ShowError(const CString& text) override { errors.push_back(text); }
  void ShowWarning(const CString& text) override { warnings.push_back(text); }
  std::vector<std::string> AskOpenFiles(const QString& folder, const QString& filters) override {
    openFolders.push_back(folder.toStdString());
    lastFilters = filters;
    return openFiles;
  }
  std::string AskOpenFile(const QString&, const QString&, const QString&) override { return openFile; }
  std::string AskSaveFile(const QString&, const QString&) override { return saveFile; }
  bool RunDialog(QDialog& dialog) override {
    dialogs.push_back(dialog.objectName().toStdString());
    return onDialog ? onDialog(dialog) : false;
  }
  bool OpenInBrowser(const std::string& target) override {
    browsed.push_back(target);
    return true;
  }

  bool answer = false;
  std::optional<Answer> threeWay;
  std::vector<CString> questions;
  std::vector<CString> errors;
  std::vector<CString> warnings;
  std::vector<std::string> openFiles;
  std::vector<std::string> openFolders;
  QString lastFilters;
  std::string openFile;
  std::string saveFile;
  std::function<bool(QDialog&)> onDialog;
  std::vector<std::string> dialogs;
  std::vector<std::string> browsed;
};

// The environment of a designer run: installation, current folder, profile.
class InstallationTest : public ::testing::Test {
 protected:
  InstallationTest();
  ~InstallationTest() override;

  std::string Folder() const { return install_.path(); }
  std::string File(const std::string& name) const { return install_.File(name); }
  std::string Form(const std::string& name) const { return install_.File("Formular/" + name); }
  static void WriteFile(const std::string& path, const std::string& bytes);
  // A screenshot into the build's "screenshots" folder (the test runs in the installation).
  void Screenshot(QWidget& widget, const std::string& name) const;

  testsupport::TempDir install_;
  testsupport::TempDir profile_;
  RecordingSurface surface_;

 private:
  std::filesystem::path savedFolder_;
  std::string savedProfile_;
  bool hadProfile_ = false;
};

// For the tests that end the runtime program through its close box and print to a file:
// the demo's users have the end question and the print preview turned off.
class QuietDemoTest : public InstallationTest {
 protected:
  void SetUp() override;
};

}  // namespace morvprogtest
