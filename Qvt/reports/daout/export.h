// Export macro of the data output (built with hidden visibility).
#pragma once
#define DATAOUT_API __attribute__((visibility("default")))
