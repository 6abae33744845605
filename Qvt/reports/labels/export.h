// Export macro of the label run library (built with hidden visibility).
#pragma once
#define QVT_REPORTS_LABELS_API __attribute__((visibility("default")))
