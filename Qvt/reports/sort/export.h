// Export macro of the external merge sort's library (built with hidden visibility).
#pragma once
#define QVT_SORT_API __attribute__((visibility("default")))
