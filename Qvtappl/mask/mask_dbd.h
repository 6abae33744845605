// A previous-generation descriptor (".DBD") taken over into a mask's definition: free
// functions over the mask's public face, kept out of the mask class (only the designer's
// conversion and its tests read such files).
#pragma once

#include <cstdint>
#include <string_view>

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_string.h"

class FileHandle;
class QVTMask;

// Fills the mask's definition from the ".DBD" descriptor; answers its second file name.
// A descriptor that cannot be loaded or is damaged throws the reader's QVTError ("Kann
// Descriptorfile <name> nicht laden", "Ungueltiges DBD-File ..."), for the caller to
// report: the designer converts such files while other documents are open.
QVTAPPL_API CString ReadDBD(QVTMask& mask, const char* fileName, FileHandle& file, std::int32_t* length);
// The same from the descriptor's bytes, named `fileName` in errors.
QVTAPPL_API CString ReadDBD(QVTMask& mask, std::string_view bytes, const CString& fileName);
