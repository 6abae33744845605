/*
 * Builds a starting format with all ten mask bits set, so assigning it replaces every attribute
 * that the merge handles.
 */
#include "Qvtappl/print/design_format.h"

CCharFormat DesignDefaultFormat(bool form) {
  CCharFormat format;
  format.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED | CFM_SIZE | CFM_COLOR |
                  CFM_FACE | CFM_OFFSET | CFM_CHARSET;
  format.dwEffects = CFE_AUTOCOLOR;
  format.SetFaceName(form ? "Times New Roman" : "MS Sans Serif");
  format.yHeight = form ? 200 : 160;
  return format;
}
