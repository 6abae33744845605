// dvw's command line: `dvw [--automation] [program.dx|source.dv [args...]]`. "--help" or
// "-h" anywhere asks for the usage. The other words after the program path are read as
// the script arguments (up to 20, quotes kept; a word beginning "/" that names no
// existing file is none of them), and the first of them that is no switch is the document
// opened at the start. Reading the words looks at the file system only to tell a switch
// from a file.
#pragma once

#include <string>
#include <vector>

struct DvwCommandLine {
  bool help = false;
  bool automation = false;             // "--automation": hidden, with no document
  std::vector<std::string> arguments;  // the script's command arguments from 0
  // A word after the program path that is no switch, without automation: the program
  // runs at once and the workbench ends with its console.
  bool started_with_arguments = false;
  std::string document;  // opened at the start; empty for none
};

// The process's words, the program path first.
DvwCommandLine ParseDvwCommandLine(const std::vector<std::string>& words);
