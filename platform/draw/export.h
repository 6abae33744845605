// Export macro of the drawing library (built with hidden visibility).
#pragma once
#define QVTDRAW_API __attribute__((visibility("default")))
