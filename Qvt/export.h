// Export macro of the runtime program's library (built with hidden visibility).
#pragma once
#define QVT_SHELL_API __attribute__((visibility("default")))
