// Export macro of the runtime program's tools layer (built with hidden visibility).
#pragma once
#define QVT_TOOLS_API __attribute__((visibility("default")))
