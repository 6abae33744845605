// The designer's command line: `morv [DATEI...]`, the program path first. "--help" after
// it asks for the usage; every word after it is a file opened at the start, in order.
// Qt takes its own options off before the words reach the program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvprog {

struct MorvCommandLine {
  bool help = false;
  std::string programFolder;       // the program path's folder with its separator
  std::vector<std::string> files;  // opened at the start
};

MorvCommandLine ParseMorvCommandLine(const std::vector<std::string>& args);

// The program folder of a Windows-style command line: the quoted first word or the text
// up to the first blank, its folder with the separator; empty for an empty line.
std::string ProgramFolderOf(std::string_view commandLine);

}  // namespace morvprog
