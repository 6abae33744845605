// Symbol visibility of the documents' form output library.
#pragma once

#define QVTDOCS_FORMS_API __attribute__((visibility("default")))
