/*
 * Exports the report parameter classes from their shared library.
 */
#pragma once
#define QVT_REPORT_PARAMS_API __attribute__((visibility("default")))
