#ifndef RID_PLATFORM_WEB_PAGE_FILE_H_
#define RID_PLATFORM_WEB_PAGE_FILE_H_

#include <cstdint>

#include "platform/files.h"

// A file the user gave the page, held by the script as `id` and read from
// its start in slices, never whole; what the core writes to it the script
// keeps beside it, for the download.
os_file open_page_file(int id, std::int64_t size);

#endif  // RID_PLATFORM_WEB_PAGE_FILE_H_
