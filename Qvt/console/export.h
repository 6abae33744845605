// Export macro of the runtime program's script window (built with hidden visibility).
#pragma once
#define QVT_CONSOLE_API __attribute__((visibility("default")))
