// Export macro of the document model and framework library (built with hidden visibility).
#pragma once
#define QVTAPPL_API __attribute__((visibility("default")))
