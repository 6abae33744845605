// Text helpers of the tools layer on the class-library string CString (a std::string of
// 1252 bytes): splitting off lines or separated parts, and the file-name and folder part
// of a Windows-style path. Pure functions, thread-safe.
#pragma once

#include <string>

#include "Qvtappl/export.h"

// The string of the document model's labels and texts: 1252 bytes.
using CString = std::string;

// Answers the text before the first occurrence of separator and removes that text and
// the separator from s. Without an occurrence the whole text is answered and s becomes
// empty. A null or empty separator takes off the first line: the text up to a carriage
// return or line feed, and that line end (carriage return and line feed together count
// as one).
QVTAPPL_API CString BreakString(CString& s, const char* separator = nullptr);

// The part after the last backslash (the whole path when it has none).
QVTAPPL_API CString ExtractFileName(const CString& path);
// The folder part up to and including the last backslash; empty when there is none.
QVTAPPL_API CString ExtractPathName(const CString& path);
// The path with a dot and the extension appended.
QVTAPPL_API CString AddExtension(const CString& path, const CString& extension);
// Appends a dot and the extension to path in place when its file name has no extension
// yet; an empty path stays empty.
QVTAPPL_API void AddExtension(CString& path, const CString& extension);
