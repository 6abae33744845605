// Symbol visibility of the documents' dialogs library.
#pragma once

#define QVTDOCS_DIALOGS_API __attribute__((visibility("default")))
