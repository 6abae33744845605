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

// Largest file BLoad takes by default: no mask, form or rule document comes near it.
inline constexpr std::int64_t kDefaultBLoadLimit = std::int64_t{64} << 20;

// The part of path after its last backslash or slash (the whole path without one).
QVT_TOOLS_API CString ExtractFileName(const CString& path);

// A rectangle of a metafile frame in hundredths of a millimetre, times scale, in
// thousandths of an inch, each coordinate rounded to the nearest unit.
QVT_TOOLS_API CRect HiMetricToHiEnglish(const CRect& rect, double scale);

// Reads the whole file at path (a 1252 path) into file, as CQVTMemFile::BLoad does, but
// refuses a file larger than limit bytes with QVTFileError "BLoad <path>: Datei größer
// als <limit> Bytes" before reading it.
QVT_TOOLS_API void BLoad(CQVTMemFile& file, const char* path, std::int64_t limit = kDefaultBLoadLimit);

}  // namespace qvttools
