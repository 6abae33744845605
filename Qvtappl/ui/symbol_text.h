// Field names in texts become global field numbers: a lower-case word that names a field
// of a mask of the application (record type 0) is replaced by the field's global number
// in decimal (DocApplication::GetFieldsNumber); other words, program globals and text in
// capitals stay. Qt-free; texts are 1252 bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "Qvtappl/docs/doc_application.h"
#include "Qvtappl/ui/export.h"

// The leading run of lower-case letters and digits when the text begins with a lower-case
// letter a to z; otherwise empty.
QVTAPPL_UI_API std::string ExtractSymbol(std::string_view text);
// The text with the symbol at position replaced by its field number; unchanged when the
// application does not know the symbol.
QVTAPPL_UI_API std::string ReplaceSymbol(DocApplication& app, const std::string& text,
                                         std::size_t position, const std::string& symbol);
// Replaces every known symbol of the text (up to its first zero); answers 0.
QVTAPPL_UI_API int TranslateSymbolString(DocApplication& app, std::string& text);
