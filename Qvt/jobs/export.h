// Export macro of the runtime program's job library (built with hidden visibility).
#pragma once
#define QVT_JOBS_API __attribute__((visibility("default")))
