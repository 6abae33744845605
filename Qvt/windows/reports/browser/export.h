// Export macro of the screen change browser (built with hidden visibility).
#pragma once
#define REPORT_BROWSER_API __attribute__((visibility("default")))
