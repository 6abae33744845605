// Export macro of the runtime program's own library (built with hidden visibility).
#pragma once
#define QVT_PROGRAM_API __attribute__((visibility("default")))
