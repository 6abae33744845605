// Export macro of the macro player library (built with hidden visibility).
#pragma once
#define QVT_MAKRO_API __attribute__((visibility("default")))
