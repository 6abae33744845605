// Export macro of the script compiler (built with hidden visibility).
#pragma once
#define DVCLIB_API __attribute__((visibility("default")))
