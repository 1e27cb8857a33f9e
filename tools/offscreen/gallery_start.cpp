// Start-up shared by the gallery programs.
#include "tools/offscreen/gallery_start.h"

#include <sys/stat.h>

#include "platform/archive.h"
#include "platform/archive_blob.h"
#include "tools/offscreen/offscreen.h"
#include "ui/ui_imgcache.h"

// The offscreen display comes first because it runs lv_init, which the archive drive, font engine
// and PNG decoder then build on. The mkdir results are ignored, so folders that already exist are
// simply reused.
std::string gallery_start(int argc, char **argv, const char *fallback, lv_coord_t w, lv_coord_t h)
{
    std::string dir = argc > 1 ? argv[1] : fallback;
    mkdir("out", 0755);
    mkdir(dir.c_str(), 0755);
    offscreen_start(w, h);
    archive_index(korve_archive_data, (size_t)korve_archive_size, &shell_archive);
    archive_drive_register(&shell_archive);
    lv_freetype_init(16, 16, 1 << 20);
    lv_png_init();
    img_header_cache_init();
    return dir;
}
