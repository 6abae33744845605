// Export macro of the script console (built with hidden visibility).
#pragma once
#define QVT_SCRIPT_CONSOLE_API __attribute__((visibility("default")))
