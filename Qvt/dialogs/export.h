// Export macro of the runtime program's dialog library (built with hidden visibility).
#pragma once
#define QVT_DIALOGS_API __attribute__((visibility("default")))
