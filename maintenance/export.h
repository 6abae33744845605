// Export macro of the maintenance library (built with hidden visibility).
#pragma once
#define QVTSERV_API __attribute__((visibility("default")))
