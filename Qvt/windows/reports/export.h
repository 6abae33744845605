// Export macro of the record runs' progress window (built with hidden visibility).
#pragma once
#define QVT_REPORTS_UI_API __attribute__((visibility("default")))
