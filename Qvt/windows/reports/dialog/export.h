/*
 * Exports the report dialog's symbols from a library with hidden visibility.
 */
#pragma once
#define QVT_REPORT_DIALOG_API __attribute__((visibility("default")))
