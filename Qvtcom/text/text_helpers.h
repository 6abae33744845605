// All C text helpers of the base library in one include: fields and file names
// (base/text_fields.h), number fields (number_field.h), searches (text_search.h) and
// configuration lines (config_line.h).
#pragma once

#include "Qvtcom/base/text_fields.h"
#include "Qvtcom/text/config_line.h"
#include "Qvtcom/text/number_field.h"
#include "Qvtcom/text/text_search.h"
