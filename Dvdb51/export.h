// Export macro of the DVDB51 library (built with hidden visibility).
#pragma once
#define DVDB51_API __attribute__((visibility("default")))
