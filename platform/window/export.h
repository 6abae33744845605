// Export macro of the window layer (built with hidden visibility).
#pragma once
#define QVTWINDOW_API __attribute__((visibility("default")))
