// Export macro of the record runs (built with hidden visibility).
#pragma once
#define QVT_REPORTS_API __attribute__((visibility("default")))
