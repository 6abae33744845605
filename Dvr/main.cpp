/*
 * Hands the command line unchanged to RunConsoleRunner and returns its exit code.
 */
#include "Dvr/console_runner.h"

int main(int argc, char** argv) { return dvr::RunConsoleRunner(argc, argv); }
