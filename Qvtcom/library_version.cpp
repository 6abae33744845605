// Version of the base library, for programs that report what they run on.
#include "Qvtcom/export.h"

extern "C" QVTCOM_API const char* QvtcomVersion() { return "1.0"; }
