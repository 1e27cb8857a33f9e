// Screen builder table and the screens' start-up.
#include "screens/screens.h"

#include "model/hooks.h"
#include "ui/screen_logic.h"

namespace {

// Maps each screen kind to its builder and exposes the lookup through hooks.screen_build. Start-up
// empties the table before the areas register, since clearing it later would erase their builders;
// unknown or empty kinds report false.
ScreenBuilder builders[SCREEN_KIND_COUNT];

bool screen_build_from_table(int kind, void *container, int row)
{
    if (kind < 0 || kind >= SCREEN_KIND_COUNT || !builders[kind]) return false;
    return builders[kind]((lv_obj_t *)container, row);
}

}  // namespace

void screen_builder_set(int kind, ScreenBuilder build)
{
    if (kind < 0 || kind >= SCREEN_KIND_COUNT) return;
    builders[kind] = build;
}

void screens_install(void)
{
    for (ScreenBuilder &b : builders) b = nullptr;
    hooks.screen_build = screen_build_from_table;
    mixing_install();
    processing_install();
    setup_install();
}
