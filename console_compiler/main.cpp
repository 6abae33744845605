#include "console_compiler/console_compiler.h"

int main(int argc, char** argv) { return dvc::RunConsoleCompiler(argc, argv); }
