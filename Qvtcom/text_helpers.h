// All C text helpers of the base library in one include: fields and file names
// (text_fields.h), number fields (number_field.h), searches (text_search.h) and
// configuration lines (config_line.h).
#pragma once

#include "Qvtcom/config_line.h"
#include "Qvtcom/number_field.h"
#include "Qvtcom/text_fields.h"
#include "Qvtcom/text_search.h"
