// Export macro of the base library (built with hidden visibility).
#pragma once
#define QVTCOM_API __attribute__((visibility("default")))
