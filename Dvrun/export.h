// Export macro of the script run time (built with hidden visibility).
#pragma once
#define DVRUN_API __attribute__((visibility("default")))
