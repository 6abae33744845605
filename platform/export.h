// Export macro of the platform library (built with hidden visibility).
#pragma once
#define PLATFORM_API __attribute__((visibility("default")))
