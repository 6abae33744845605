// Export macro of the script console and script window (built with hidden visibility).
#pragma once
#define QVT_CONSOLE_API __attribute__((visibility("default")))
