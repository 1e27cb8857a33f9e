// Start-up shared by the gallery programs that draw the real UI: the output
// folder, the in-memory display, the embedded archive as drive "A:", the
// font engine, PNG decoding and the image-header cache.
#pragma once

#include <string>

#include "toolkit/lvgl.h"

// Makes out/ and dir (argv[1] when given, else fallback) and starts
// everything on a w x h display. Returns the folder the pictures go to.
std::string gallery_start(int argc, char **argv, const char *fallback, lv_coord_t w, lv_coord_t h);
