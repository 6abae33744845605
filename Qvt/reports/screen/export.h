// Export macro of the screen report's maintenance side (built with hidden visibility).
#pragma once
#define QVT_APP_SCREEN_API __attribute__((visibility("default")))
