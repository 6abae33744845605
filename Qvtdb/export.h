// Export macro of the database engine library (built with hidden visibility).
#pragma once
#define QVTDB_API __attribute__((visibility("default")))
