// Export macro of the print preview and spool print library (built with hidden visibility).
#pragma once
#define QVT_PRINTVIEW_API __attribute__((visibility("default")))
