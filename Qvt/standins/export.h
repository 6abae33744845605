// Export macro of the test stand-ins (built with hidden visibility).
#pragma once
#define QVT_STANDINS_API __attribute__((visibility("default")))
