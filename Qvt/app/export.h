// Export macro of the running application's library (built with hidden visibility).
#pragma once
#define QVT_APP_API __attribute__((visibility("default")))
