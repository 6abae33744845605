// ConvertMaskFile: a screen mask of the previous generation (".DBD" descriptor with its
// ".DEF", ".TIT" and "CONFIG.TIT" files and the object file "poshead.cpo" beside it)
// built into a mask document on the design canvas: one screen page group per page, a
// key editor group, the position groups from the second descriptor, the declarations
// and the registration text. Companion files are looked for beside the descriptor only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Qvtappl/tools/tools_string.h"

class DesignCanvas;
class DField;

struct MaskConversion {
  // True when the descriptor was converted; false for file organisation 3 (nothing
  // made) and for a descriptor that cannot be read or is damaged (error says why).
  bool converted = false;
  CString error;
};

// Converts the descriptor at path into the canvas's mask document. A damaged main or
// position descriptor leaves the document without groups from this conversion; a layout
// that would leave the canvas leaves it built in part, unconverted, with the error.
MaskConversion ConvertMaskFile(const std::string& path, DesignCanvas& canvas);
// The same over the descriptor's bytes; its companions are still looked for beside path.
MaskConversion ConvertMaskBytes(std::string_view bytes, const std::string& path, DesignCanvas& canvas);

// The request flags for the canvas that placing a mask field asks for by itself, with
// the corrections the field gets: a date of length 8 grows to 10; a three-character
// text whose symbol holds "user" loses its label to one blank. previous is the field
// before it on the page (null for the first).
std::uint32_t MaskFieldBaseRequest(DField& field, const DField* previous);
