// zorb, the accounting converter: started after an accounting-transfer run with
// "/CONFIG:file" and "/TEMP:name" [/ND], it converts the booking file into the file of the
// configured accounting package and may start that package's follow-up command. Every
// message goes to the standard error; with a display that a person looks at it is also
// shown in an error box over dialog 102. Where nobody can answer a box (no display, or
// Qt's offscreen platform) the program never waits for one: it ends with its exit code
// right after the message. Exit code 0, or 1 after an error.
#include <QApplication>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "accounting_converter/converter_dialog.h"
#include "accounting_converter/converter_run.h"
#include "platform/base/clock.h"
#include "platform/base/environment.h"
#include "platform/text/codepage.h"
#include "platform/window/program_start.h"
#include "platform/window/unattended.h"

namespace {

constexpr const char* kUsageUtf8 =
    "Aufruf: zorb /CONFIG:KONFIGURATIONSDATEI \"/TEMP:NAME\" [/ND]\n"
    "Wandelt die Buchungsdatei NAME.$TM des temporären Ordners in die Datei der\n"
    "Finanzbuchhaltung um, die die Konfiguration (Vorgabe \"FIBCONF\") mit TYP wählt.\n"
    "/ND: die Buchungsdatei wird danach nicht gelöscht.\n";

void WriteToStandardError(const std::string& text) {
  std::cerr << "zorb: " << platform::ToUtf8(platform::CodePage::k1252, text) << std::endl;
}

class StandardErrorView final : public zorb::ConverterView {
 public:
  void ShowKind(const std::string&) override {}
  void ShowOutputPath(const std::string&) override {}
  void ShowCount(long) override {}
  void SetPresortPercent(int) override {}
  void SetConversionPercent(int) override {}
  bool CancelRequested() override { return false; }
  void ShowError(const std::string& text) override { WriteToStandardError(text); }
};

// The dialog shows the progress; an error goes to the standard error first, then into
// the dialog's box when a person can answer it.
class DialogView final : public zorb::ConverterView {
 public:
  explicit DialogView(zorb::ConverterDialog& dialog) : dialog_(dialog), boxes_(qvtwin::PersonCanAnswer()) {}
  void ShowKind(const std::string& name) override { dialog_.ShowKind(name); }
  void ShowOutputPath(const std::string& path) override { dialog_.ShowOutputPath(path); }
  void ShowCount(long lines) override { dialog_.ShowCount(lines); }
  void SetPresortPercent(int percent) override { dialog_.SetPresortPercent(percent); }
  void SetConversionPercent(int percent) override { dialog_.SetConversionPercent(percent); }
  bool CancelRequested() override { return dialog_.CancelRequested(); }
  void ShowError(const std::string& text) override {
    WriteToStandardError(text);
    if (boxes_) dialog_.ShowError(text);
  }

 private:
  zorb::ConverterDialog& dialog_;
  const bool boxes_;
};

bool IsSet(const char* name) {
  const std::optional<std::string> value = platform::EnvironmentVariable(name);
  return value && !value->empty();
}

bool HasDisplay() { return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM"); }

// The temporary folder as the installation's start-up sets it, ending in "\".
std::string TempFolder() {
  std::string folder = "/tmp";
  for (const char* name : {"TMPDIR", "TMP", "TEMP"}) {
    if (auto value = platform::EnvironmentVariable(name); value && !value->empty()) {
      folder = *value;
      break;
    }
  }
  for (char& c : folder)
    if (c == '/') c = '\\';
  if (folder.back() != '\\') folder += '\\';
  return folder;
}

std::string Today() {
  const platform::LocalDateTime now = platform::LocalNow();
  char text[16];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", now.day, now.month, now.year);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  zorb::RunSetup setup;
  setup.words.assign(argv, argv + argc);
  for (std::size_t i = 1; i < setup.words.size(); ++i) {
    if (setup.words[i] == "--help") {
      std::cout << kUsageUtf8;
      return 0;
    }
  }
  // Arguments arrive split by the caller; each is one word of the converter's command line.
  for (std::string& word : setup.words) word = platform::FromUtf8(platform::CodePage::k1252, word);
  setup.temp_folder = TempFolder();
  setup.today = Today();
  if (!HasDisplay()) {
    StandardErrorView view;
    return zorb::RunConverter(setup, view);
  }
  QApplication application(argc, argv);
  qvtwin::StartWindowProgram({"Z", 0xcf7f1f});
  zorb::ConverterDialog dialog;
  dialog.ShowModeless();
  DialogView view(dialog);
  const int exit_code = zorb::RunConverter(setup, view);
  dialog.close();
  return exit_code;
}
