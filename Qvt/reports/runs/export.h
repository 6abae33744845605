// Export macro of the report runs (built with hidden visibility).
#pragma once
#define REPORT_RUNS_API __attribute__((visibility("default")))
