// Export macro of the mask field controls' library (built with hidden visibility).
#pragma once
#define QVT_APPUI_API __attribute__((visibility("default")))
