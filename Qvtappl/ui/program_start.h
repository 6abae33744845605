// Starting the program of an application-list entry: the command line is the entry's
// program, and when its form text is not empty a blank and the form text; it is split
// into arguments by the Windows command-line rules and the program started directly,
// never through a shell. LoadProgram then asks the main window to close the runtime
// program (CallBackFrame::PostCloseRequest); SpawnProgram leaves it running. A program that cannot be
// started is reported in the error dialog with its name alone ("Programm <name> nicht
// gefunden"); a command line over 1023 characters is refused, not cut. Qt-free header.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Qvtappl/app/app_record.h"
#include "Qvtappl/ui/export.h"

inline constexpr std::size_t kMaxCommandLine = 1023;

// The entry's command line (program, blank, form text).
QVTAPPL_UI_API std::string EntryCommandLine(const AppRecord& entry);

// 1 when the program started, else 0 (reported).
QVTAPPL_UI_API int LoadProgram(const AppRecord& entry);
QVTAPPL_UI_API int SpawnProgram(const AppRecord& entry);
// SpawnProgram that hands the program the descriptor (as platform::kHandedDescriptor)
// and sets the environment variables for it alone.
QVTAPPL_UI_API int SpawnProgramWith(const AppRecord& entry, int handedDescriptor,
                                    const std::vector<std::pair<std::string, std::string>>& environment);
