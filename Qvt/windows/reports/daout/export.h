// Export macro of the data output's dialogs (built with hidden visibility).
#pragma once
#define DATAOUT_UI_API __attribute__((visibility("default")))
