// The script functions bound to items, run for an item, and the item texts the designer's
// search and the change of an application's prefix work on. Free functions: they need no
// state of their own beyond the item they mark changed.
#pragma once

#include <cstdint>

#include "Qvtappl/export.h"
#include "Qvtappl/print/print_item.h"

// Runs an INT function of the program and marks the item changed; the integer result.
QVTAPPL_API std::int32_t RunItemFunction(CPrintItem& item, dvrun::MacMacro& program, ItemFunction entry);
// Runs a STRING function and marks the item changed; the text result.
QVTAPPL_API CString RunItemStringFunction(CPrintItem& item, dvrun::MacMacro& program, ItemFunction entry);
// Searches one text of an item when the search's flags select it.
QVTAPPL_API bool SearchItemText(const CSearchDoc& search, std::uint32_t flag, const CString& text);
// A text longer than 2 characters with a prefix of exactly 2 gets the prefix in place of
// its first two characters; else it stays.
QVTAPPL_API void ReplaceItemSymbol(CString& text, const CString& prefix);
