// Export macro of the key tables, function keys and key editor (built with hidden visibility).
#pragma once
#define QVT_KEYS_API __attribute__((visibility("default")))
