// Export macro of the form output library (built with hidden visibility).
#pragma once
#define QVT_REPORTS_PRINT_API __attribute__((visibility("default")))
