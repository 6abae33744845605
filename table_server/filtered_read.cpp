// Filtered reads of the table server (filtered_read.h).
#include "table_server/filtered_read.h"

#include "Qvtcom/base/dlist.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtcom/text/search_pattern.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/selection.h"
#include "platform/base/text_or_empty.h"

namespace tblserver {

namespace {

// The last regular-expression search of the list, or null.
const SingleSelection* FilterPattern(QVTFile& table) {
  const SingleSelection* pattern = nullptr;
  for (DLink* link = table.Selection().SelectList().TopNode(); link != nullptr; link = link->NextLink()) {
    const auto* selection = static_cast<const SingleSelection*>(link->Data());
    if (selection->kind == SingleSelection::kTextSearch &&
        (selection->flags & SingleSelection::kRegularExpression) != 0)
      pattern = selection;
  }
  return pattern;
}

}  // namespace

int ReadNextPassing(QVTFile& table) {
  if (const SingleSelection* pattern = FilterPattern(table)) {
    const char* text = pattern->value.GetData();
    try {
      regex_compile(platform::TextOrEmpty(text),
                    (pattern->flags & SingleSelection::kIgnoreCase) != 0 ? 1 : 0);
    } catch (const QVTError&) {
      // The failed compilation leaves no pattern, so the filter matches nothing.
    }
  }
  for (;;) {
    const int result = table.ReadNext();
    if (result != 0 || table.Selection().Select() != 0) return result;
  }
}

}  // namespace tblserver
