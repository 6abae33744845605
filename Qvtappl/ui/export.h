// Export macro of the UI kit (built with hidden visibility).
#pragma once
#define QVTAPPL_UI_API __attribute__((visibility("default")))
