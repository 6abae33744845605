// Symbol visibility of the rule runs library.
#pragma once

#define QVTRULES_API __attribute__((visibility("default")))
