// The lists of a program update: the list file of each update disk ("FList001.txt": one
// file a line, an optional folder part, a backslash and the name, relative to the
// installation's main folder) and "Files2cp.txt", the pairs of source and target lines
// that the update file copier works through. Every target a list names must stay below
// the installation: lines naming another place are refused, not followed.
#pragma once

#include <string>
#include <vector>

#include "maintenance/export.h"

namespace qvtserv {

inline constexpr const char* kCopyListFile = "Files2cp.txt";
inline constexpr const char* kCopierProgram = "QVTCp.EXE";

// "FList" + the disk number as three digits + ".txt".
QVTSERV_API std::string ListFileName(int disk);

// One file of the update.
struct UpdateFile {
  std::string name;    // the file name, in the update folder and at its target
  std::string folder;  // the target folder, "." for the main folder
  bool in_place = false;  // copied to its target at once (the copier, the lists)
  bool staged = false;    // arrived whole in the update folder
};

// The target path: folder + "\" + name.
QVTSERV_API std::string TargetOf(const UpdateFile& file);

struct ListReading {
  std::vector<UpdateFile> files;
  std::vector<std::string> refused;  // lines naming a place outside the installation
};

// The files named by a list file's text (1252, lines ended by CR LF; empty lines
// skipped). `installation` is the folder the targets must stay in.
QVTSERV_API ListReading ReadUpdateList(const std::string& text, const std::string& installation);

// The text of "Files2cp.txt": for each staged file not copied in place, the line
// "UpdData\" + name and the line of its target, each ended by CR LF.
QVTSERV_API std::string CopyListText(const std::vector<UpdateFile>& files);

}  // namespace qvtserv
