// Export macro of the form printing runs (built with hidden visibility).
#pragma once
#define REPORT_FORM_RUNS_API __attribute__((visibility("default")))
