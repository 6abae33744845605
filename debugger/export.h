// Export macro of the script debugger (built with hidden visibility).
#pragma once
#define DVDEBUG_API __attribute__((visibility("default")))
