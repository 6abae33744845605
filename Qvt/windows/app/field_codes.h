// The codes of the mask field controls live with the application, which commands the
// controls without Qt.
#pragma once

#include "Qvt/app/field_codes.h"
