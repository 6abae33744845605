// Export macro of the accounting transfer run (built with hidden visibility).
#pragma once
#define REPORT_FIB_API __attribute__((visibility("default")))
