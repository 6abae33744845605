// Export macro of the maintenance library's windows (built with hidden visibility).
#pragma once
#define QVTSERV_UI_API __attribute__((visibility("default")))
