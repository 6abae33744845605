// dvw, the script workbench.
#include "Dvw/dvw_app.h"

int main(int argc, char** argv) { return DvwMain(argc, argv); }
