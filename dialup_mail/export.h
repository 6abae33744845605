// Export macro of the Dvras library (built with hidden visibility).
#pragma once
#define DVRAS_API extern "C" __attribute__((visibility("default")))
