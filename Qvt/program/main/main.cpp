// The runtime program qvt.
//   build/bin/qvt [/D:FOLDER] [/M:FIRM] [/NL]
#include "Qvt/program/qvt_program.h"

int main(int argc, char** argv) { return QvtMain(argc, argv); }
