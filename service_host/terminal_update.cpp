/*
 * Carries out a program update without its dialog. RunUpdateSources feeds the sources to the
 * session in the order given and turns the session's final state into the dialog's result,
 * StartReloadCommand launches the follow-up program detached, and the progress class joins step
 * and table into one printed line. Texts are converted from 1252 to UTF-8 on the way out.
 */
#include "service_host/terminal_update.h"

#include <iostream>

#include "platform/base/environment.h"
#include "platform/processes/process.h"
#include "platform/processes/program_file.h"
#include "platform/text/case_map.h"
#include "platform/text/codepage.h"

namespace service {
namespace {

constexpr int kUpdateOk = 1;
constexpr int kUpdateCancelled = 2;

bool IsArchive(const std::string& source) {
  // Something must stand before the ending: a source named just ".zip" is copied like a folder.
  if (source.size() <= 4) return false;
  std::string end = source.substr(source.size() - 4);
  platform::UpperInPlace1252(end.data(), end.size());
  return end == ".ZIP";
}

void Print(const std::string& text1252) {
  std::cout << platform::ToUtf8(platform::CodePage::k1252, text1252) << "\n" << std::flush;
}

// A failure of the update's own steps, on the standard error as the message boxes.
void PrintError(const std::string& text1252) {
  std::cout.flush();
  std::cerr << "service: " << platform::ToUtf8(platform::CodePage::k1252, text1252) << std::endl;
}

}  // namespace

int RunUpdateSources(qvtserv::UpdateSession& session, const std::vector<std::string>& sources) {
  Print(session.Instruction());
  for (const std::string& source : sources) {
    Print("Quelle : " + source);
    if (IsArchive(source)) {
      if (!session.ArchivesAccepted()) {
        PrintError("Die Entpack-Bibliothek QVTUNZIP fehlt.");
        // Only this source is skipped; later folders or disks can still complete the update.
        continue;
      }
      session.UnpackArchive(source);
    } else {
      session.SetSource(source);
      session.CopyDisk();
      Print(session.Instruction());
    }
    // Sources after the one that ended the session are not touched.
    if (session.Ended()) return kUpdateOk;
  }
  return session.OkEnabled() ? kUpdateOk : kUpdateCancelled;
}

bool StartReloadCommand(const std::string& command) {
  // For "QVTCp.EXE /RL:A B" the blank is at 9: the program is "QVTCp.EXE" and "/RL:A B" stays one
  // argument. Without a blank, the whole command is the program name.
  const std::size_t blank = command.find(' ');
  const std::string program = command.substr(0, blank);
  // The name is appended to the program folder below, so a separator or drive colon could lead
  // elsewhere.
  if (program.empty() || program.find_first_of("\\/:") != std::string::npos) {
    PrintError("Neustart abgelehnt: " + command);
    return false;
  }
  std::vector<std::string> argv{platform::ProgramFolder() + "/" + platform::ProgramFileFor(program)};
  if (blank != std::string::npos && blank + 1 < command.size()) argv.push_back(command.substr(blank + 1));
  if (!platform::StartDetached(argv)) {
    std::cout.flush();
    std::cerr << "service: " << argv[0] << " nicht gestartet" << std::endl;
    return false;
  }
  return true;
}

void TerminalUpdateProgress::Open() { std::cout << "Programmupdate\n" << std::flush; }

// The step comes first, then the table it works on: the line is printed with the table.
void TerminalUpdateProgress::ShowField(int control, const std::string& text) {
  if (control == qvtserv::kUpdateStepField) {
    step_ = text;
    return;
  }
  Print("  " + step_ + " " + text);
}

}  // namespace service
