// Export macro of the main frame and its navigation pane (built with hidden visibility).
#pragma once
#define QVT_MAINFRAME_API __attribute__((visibility("default")))
