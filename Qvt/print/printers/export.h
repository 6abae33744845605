/*
 * Keeps the marked functions visible outside their shared library.
 */
#pragma once
#define QVT_REPORTS_PRINTERS_API __attribute__((visibility("default")))
