// morv-gen: one generation run from the command line, in the installation's main folder
// (the current folder): reads the project "VERSION.MPJ" there, opens a generation level,
// takes a source file as the generated text, compiles it in memory into a document's
// program image, writes the image as a program file the run time loads, and registers
// the lines of a registration file in the application list. With --document it opens a
// form, info list or mask instead, generates and compiles its program and saves it, as
// the designer's save does.
#pragma once

namespace morvgen {

// The program: 0 when the image was written (and the lines registered) or every file
// converted, 1 when the generation counted errors or a file was passed by (the error file's lines go to standard error), 2 for a wrong
// command line or a file that cannot be read or written.
int RunMorvGen(int argc, char** argv);

}  // namespace morvgen
