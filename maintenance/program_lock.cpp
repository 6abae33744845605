// ProgramLock and ProgramUnlock: the installation is taken out of service by renaming its
// configuration file "QVTCONF" to "FNOCTVQ" (and, for a program update, the runtime
// program "BIN\QVT.EXE" to "BIN\QVT.X"), once this station has proved that it is the only
// one with the application list's record file open.
//
// The exclusive open of that file is held until the renames are done, so no other
// station can start in between. Each rename is checked: a failed one undoes the renames
// before it and counts as a refused lock, which brings the retry question again. A
// missing "QVTCONF" (an installation already locked) is refused the same way, so that a
// left-over "FNOCTVQ" is deleted only while "QVTCONF" is there to take its place.
#include "Qvtappl/program/main_window.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/files/file_functions.h"
#include "Qvtdb/files/file_handle.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/data_layer_startup.h"
#include "Qvtdb/tables/qvtfile.h"
#include "maintenance/qvtserv.h"
#include "maintenance/serv_state.h"
#include "platform/processes/program_file.h"

namespace qvtserv {
namespace {

constexpr const char* kConfigurationFile = "QVTCONF";
constexpr const char* kLockedConfigurationFile = "FNOCTVQ";
constexpr const char* kRuntimeProgram = "BIN\\QVT.EXE";
constexpr const char* kLockedRuntimeProgram = "BIN\\QVT.X";

// The retry question (the service message "51/2").
constexpr const char* kOtherStationsQuestionUtf8 =
    "51/2 Service Meldung\n\n"
    "!!! Achtung !!!\n"
    "Es arbeiten noch andere Stationen im Q.V.T.-Programm\n"
    "Um diesen Programmteil durchführen zu können muss\n"
    "diese Station die einzige im Q.V.T.-Programm aktive Station sein.\n\n"
    "Wiederholen?";

SString InMainFolder(const char* name) { return QVTMainPath() + SString(name); }

SString RuntimeProgramFile() {
  return QVTMainPath() + SString(platform::ProgramFileFor(kRuntimeProgram).c_str());
}

bool Rename(const SString& from, const SString& to) {
  return FileRename(from.GetData(), to.GetData()) != 0;
}

// The renames of the lock; false (with nothing renamed and the reason shown) when one
// of them fails.
bool RenameForLock(bool alsoProgramFile) {
  const SString configuration = InMainFolder(kConfigurationFile);
  const SString locked = InMainFolder(kLockedConfigurationFile);
  if (FileExistsEx(configuration.GetData()) == 0) {
    ReportError(sformat("%s nicht gefunden", kConfigurationFile).GetData());
    return false;
  }
  FileDelete(locked.GetData());
  if (!Rename(configuration, locked)) {
    ReportError(sformat("Kann %s nicht umbenennen", kConfigurationFile).GetData());
    return false;
  }
  const SString program = RuntimeProgramFile();
  if (alsoProgramFile && FileExistsEx(program.GetData()) != 0) {
    const SString lockedProgram = InMainFolder(kLockedRuntimeProgram);
    FileDelete(lockedProgram.GetData());
    if (!Rename(program, lockedProgram)) {
      Rename(locked, configuration);
      ReportError(sformat("Kann %s nicht umbenennen", kRuntimeProgram).GetData());
      return false;
    }
  }
  return true;
}

// One attempt: the exclusive open of the application list, then the renames under it.
bool TryLock(bool alsoProgramFile) {
  const SString testFile =
      TableFiles::search_path(QVTMainPath(), QVTDataPath(), SString("AA")) + SString("QVT1AA00.REL");
  FileHandle test;
  if (test.Open(testFile.GetData(), FileHandle::kShareExclusive, 0, true) != FileHandle::kOpened)
    return false;
  const bool renamed = RenameForLock(alsoProgramFile);
  test.Close();
  return renamed;
}

}  // namespace
}  // namespace qvtserv

int ProgramLock(bool alsoProgramFile) {
  using namespace qvtserv;
  try {
    CloseQVTAppFile();
    while (!TryLock(alsoProgramFile)) {
      if (QVTMessageBox(Text1252(kOtherStationsQuestionUtf8).GetData(), kMbYesNo | kMbIconExclamation,
                        GetQVTMainWnd()) != kIdYes)
        return 1;
    }
    return 0;
  } catch (const QVTError& error) {
    ReportError(error.ErrorText().GetData());
    return 1;
  }
}

int ProgramUnlock(bool alsoProgramFile) {
  using namespace qvtserv;
  const SString configuration = InMainFolder(kConfigurationFile);
  Rename(InMainFolder(kLockedConfigurationFile), configuration);
  if (alsoProgramFile) {
    const SString program = RuntimeProgramFile();
    const SString lockedProgram = InMainFolder(kLockedRuntimeProgram);
    if (FileExistsEx(lockedProgram.GetData()) != 0) FileDelete(program.GetData());
    Rename(lockedProgram, program);
  }
  try {
    InitQVTPathes();
  } catch (const QVTError& error) {
    ReportError(error.ErrorText().GetData());
  }
  return 0;
}
