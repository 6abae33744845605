// Export macro of the application window frames (built with hidden visibility).
#pragma once
#define QVT_FRAMES_API __attribute__((visibility("default")))
