// The tools the runtime program's applications and windows call, beside those the
// document model already has: the message box is QVTMessageBox of
// Qvtappl/program/message_box.h (in the program WindowMessageBoxes shows every box on
// the GUI thread and blocks the asking thread; tests script the answers),
// BreakString and ParseMacroCommandLine are the document model's (tools_string.h,
// tools_cmdline.h). No folder is ever made current: every file is opened by its
// absolute path. Plain functions without shared state.
#pragma once

#include <cstdint>

#include "Qvt/tools/export.h"
#include "Qvtappl/tools/tools_geometry.h"
#include "Qvtappl/tools/tools_memfile.h"
#include "Qvtappl/tools/tools_string.h"

namespace qvttools {

// The part of path after its last backslash or slash (the whole path without one).
QVT_TOOLS_API CString ExtractFileName(const CString& path);

// A rectangle of a metafile frame in hundredths of a millimetre, times scale, in
// thousandths of an inch, each coordinate rounded to the nearest unit.
QVT_TOOLS_API CRect HiMetricToHiEnglish(const CRect& rect, double scale);

}  // namespace qvttools
