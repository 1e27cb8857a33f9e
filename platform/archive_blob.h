// The archive the build packed and linked in (target korve_assets, built by tools/).
#pragma once

#include <cstdint>

extern "C" const uint8_t korve_archive_data[];
extern "C" const uint64_t korve_archive_size;
