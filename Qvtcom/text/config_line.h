// Reading configuration lines ("KEY = value", "KEY='value'") and patching file names
// with the user's prefix. These helpers change the texts they are given in place.
#pragma once

#include "Qvtcom/export.h"

// An empty text: the no-value result of scanconline.
extern QVTCOM_API char* const leerstring;

// The user's prefix of at most three characters (zero-terminated; empty when none is
// set). Programs set it and read it through exported_text.h; UserPatch reads it.
extern QVTCOM_API char UserID[4];

// Reads one configuration line against a null-terminated list of upper-case keywords.
// Upper-cases the whole line in place (1252). Keyword i (from 1) matches when the line
// begins with it and a blank or "=" follows. The value is the text between the first
// pair of single quotes behind the keyword, else between double quotes, else the first
// token cut at blanks, "=" and tabs; its end is overwritten with a zero. index becomes i.
// Without a match, or without a value, the result is leerstring; without a match index
// is 0.
QVTCOM_API char* scanconline(const char* const* keywords, char* line, int& index);

// Skips one leading double quote and ends the text at the next double quote (in place).
// Returns the start.
QVTCOM_API char* hkpad(char* text);

// When UserID is set and name begins with "QVT", overwrites the first characters of
// name with UserID. Returns name.
QVTCOM_API char* UserPatch(char* name);
