// Export macro of the dBase table library DVXDB (built with hidden visibility).
#pragma once

#define DVXDB_API __attribute__((visibility("default")))
