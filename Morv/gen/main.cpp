/*
 * Passes the arguments to RunMorvGen, whose result becomes the exit code.
 */
#include "Morv/gen/morv_gen.h"

int main(int argc, char** argv) { return morvgen::RunMorvGen(argc, argv); }
