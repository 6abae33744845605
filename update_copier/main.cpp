// qvtcp, the update file copier: started by the host after the first phase of a program
// update, in the installation's main folder. It moves the staged files into place, then
// starts the Service program with "/U2" for the second phase, in every case, so that the
// system comes up again. Every message goes to the standard error; with a display that a
// person looks at it also shows its copy window and message boxes. Where nobody can
// answer a box (no display, or Qt's offscreen platform) none is shown, so the copier
// never waits. A display that cannot be opened leaves it without its window: "Kopieren
// nicht möglich", nothing is moved, and the Service program is started all the same.
// Exit code 0, or 1 once a message was given.
#include <QApplication>
#include <atomic>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/environment.h"
#include "platform/processes/process.h"
#include "platform/processes/program_file.h"
#include "platform/text/codepage.h"
#include "platform/window/unattended.h"
#include "update_copier/copier_options.h"
#include "update_copier/copier_run.h"
#include "update_copier/copy_window.h"
#include "platform/window/program_start.h"

namespace {

constexpr const char* kServiceProgram = "Service.exe";

constexpr const char* kUsage =
    "Aufruf: qvtcp [/RL:WERT]\n"
    "Setzt die Dateien eines Programm-Updates ein (Liste \"Files2cp.txt\" im aktuellen Ordner,\n"
    "dem Hauptordner der Installation) und startet danach \"service /U2\" aus dem Ordner dieses\n"
    "Programms; /RL:WERT wird an service weitergegeben.\n";

std::string Text(const char* utf8) { return platform::FromUtf8(platform::CodePage::k1252, utf8); }

// Whether any message was given: the exit code tells a caller without a person.
std::atomic<bool> message_given{false};

void WriteToStandardError(const std::string& text) {
  message_given = true;
  std::cerr << "qvtcp: " << platform::ToUtf8(platform::CodePage::k1252, text) << std::endl;
}

class StandardErrorView final : public qvtcp::CopierView {
 public:
  void ShowPair(const std::string&, const std::string&) override {}
  void ShowError(const std::string& text) override { WriteToStandardError(text); }
  void Pump() override {}
  void Close() override {}
};

// The copy window; a message goes to the standard error first, then into a box when a
// person can answer it.
class WindowView final : public qvtcp::CopierView {
 public:
  explicit WindowView(qvtcp::CopyWindow& window) : window_(window), boxes_(qvtwin::PersonCanAnswer()) {}
  void ShowPair(const std::string& source, const std::string& target) override { window_.ShowPair(source, target); }
  void ShowError(const std::string& text) override {
    WriteToStandardError(text);
    if (boxes_) window_.ShowError(text);
  }
  void Pump() override { window_.Pump(); }
  void Close() override { window_.Close(); }

 private:
  qvtcp::CopyWindow& window_;
  const bool boxes_;
};

bool IsSet(const char* name) {
  const std::optional<std::string> value = platform::EnvironmentVariable(name);
  return value && !value->empty();
}

bool HasDisplay() { return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM"); }

// The window system Qt would open: the one asked for, else the session's.
std::string RequestedPlatform() {
  if (const std::optional<std::string> asked = platform::EnvironmentVariable("QT_QPA_PLATFORM"); asked && !asked->empty())
    return *asked;
  return IsSet("DISPLAY") || !IsSet("WAYLAND_DISPLAY") ? "xcb" : "wayland";
}

// Qt ends a program whose display cannot be opened; given the offscreen platform to fall
// back on (platforms: "<requested>;offscreen", kept alive by the caller) it goes on
// instead, and the copier learns that its window cannot be shown.
std::vector<char*> ArgumentsWithFallback(int argc, char** argv, std::string& platforms) {
  std::vector<char*> arguments(argv, argv + argc);
  arguments.push_back(const_cast<char*>("-platform"));
  arguments.push_back(platforms.data());
  arguments.push_back(nullptr);
  return arguments;
}

void CopyWithFailureShown(qvtcp::CopierView& view) {
  try {
    qvtcp::CopyStagedFiles(view);
  } catch (const std::exception&) {
    view.ShowError(Text("Fehler bei Kopieren aufgetreten"));
  }
}

// The Service program of this program's own folder, never one found on a search path.
void StartService(const std::optional<std::string>& reload) {
  std::vector<std::string> argv{platform::ProgramFolder() + "/" + platform::ProgramFileFor(kServiceProgram)};
  for (std::string& argument : qvtcp::ServiceArguments(reload)) argv.push_back(std::move(argument));
  if (!platform::StartDetached(argv)) {
    message_given = true;
    std::cerr << "qvtcp: " << argv[0] << " nicht gestartet" << std::endl;  // a native path
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> tokens(argv, argv + argc);
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    if (tokens[i] == "--help") {
      std::cout << kUsage;
      return 0;
    }
  }
  // Started from an argument vector, each argument is one token as the copier's own
  // splitting gives it for a command line.
  const std::optional<std::string> reload = qvtcp::ReloadValueOf(tokens);
  if (HasDisplay()) {
    const std::string requested = RequestedPlatform();
    std::string platforms = requested + ";offscreen";
    std::vector<char*> arguments = ArgumentsWithFallback(argc, argv, platforms);
    int count = static_cast<int>(arguments.size()) - 1;
    const std::string requestedName = requested.substr(0, requested.find_first_of(":;"));
    QApplication application(count, arguments.data());
    qvtwin::StartWindowProgram({"CP", 0x3f5f7f});
    if (QApplication::platformName() != QString::fromStdString(requestedName)) {
      // No copy window: nothing is moved, and the second phase works on what is in place.
      StandardErrorView view;
      view.ShowError(Text("Kopieren nicht möglich"));
    } else {
      qvtcp::CopyWindow window;
      window.ShowModeless();
      WindowView view(window);
      CopyWithFailureShown(view);
      window.close();
    }
  } else {
    StandardErrorView view;
    CopyWithFailureShown(view);
  }
  StartService(reload);
  return message_given ? 1 : 0;
}
