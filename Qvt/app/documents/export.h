// Symbol visibility of the document operations library.
#pragma once

#define QVTDOCS_API __attribute__((visibility("default")))
