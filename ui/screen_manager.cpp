// Screen manager.
#include "ui/screen_manager.h"

#include "model/hooks.h"
#include "model/model.h"
#include "model/param.h"
#include "ui/level_meter.h"
#include "ui/page_tabs.h"
#include "ui/ui_text_entry.h"
#include "ui/value_controls.h"
#include "ui/ui_look.h"
#include "ui/ui_widgets.h"

namespace {

ScreenNavState nav = {0, 0, 0};
int current_page;
int selected_row;
int selected_fx = -1;
lv_obj_t *container;

const char *const titles[SCREEN_KIND_COUNT] = {
    "FADER BANK", "AUX BANK", "DCA BANK", "FADER", "MEDIA",  "SYSTEM", "INPUT",
    "PROCESSING", "OUTPUT",   "FADER BANK", "FADER BANK", "EFFECT", "DCA",
};

void container_deleted_cb(lv_event_t *e)
{
    // Only the container's own deletion clears the pointer. Without this, a container deleted from
    // elsewhere would leave a stale pointer that the next screen_show would delete a second time.
    if (lv_event_get_target(e) == container) container = nullptr;
}

void placeholder(lv_obj_t *parent, int kind, bool header)
{
    lv_coord_t w = lv_disp_get_hor_res(nullptr), h = lv_disp_get_ver_res(nullptr);
    // With a header the title is centred in the area below the top 56 pixels: for h = 600 the
    // label's y is (600 + 56) / 2 - 20 = 308 instead of 280.
    lv_obj_t *l = ui_make_label(parent, 0, header ? (h + 56) / 2 - 20 : h / 2 - 20, w, screen_kind_title(kind), 6,
                                0xF5F7F9, UI_ALIGN_CENTER);
    (void)l;
}

}  // namespace

int fx_rebuild_flag;

void fx_screen_reopen(void)
{
    // screen_show runs the builder before it returns, so the flag covers exactly this one build.
    fx_rebuild_flag = 1;
    screen_show(SCREEN_EFFECT, hooks.fx_current());
    fx_rebuild_flag = 0;
}

void fx_types_button_cb(lv_event_t *)
{
    if (hooks.fx_view_flags() & 3) {
        hooks.fx_view_flags_clear();
        fx_screen_reopen();
        return;
    }
    fx_selection_reset();
}

void fx_selection_reset(void)
{
    // The flags are read before the selection is cleared, so the knob decision rests on the view
    // as it was on entry.
    bool param_view = (hooks.fx_view_flags() & 1) != 0;
    hooks.fx_selection_clear();
    if (param_view) knob_deselect();
}

const char *screen_kind_title(int kind) { return titles[screen_kind_normalise(kind)]; }

void screen_show(int kind, int row)
{
    const ModelDescriptor *m = model_desc;
    int32_t page_kinds[32];
    // The local array bounds the copy: a model with 40 pages passes only its first 32 kinds to
    // screen_resolve.
    int pages = m->page_count < 32 ? m->page_count : 32;
    for (int i = 0; i < pages; i++) page_kinds[i] = m->page_table[i].kind;

    ScreenPlan p = screen_resolve(&nav, kind, row, page_kinds, pages);
    if (p.abort_text) text_entry_abort();
    if (p.close_dialogs) {
        hooks.phantom_dialog_close();
        hooks.factory_reset_dialog_close();
    }

    // Bindings go before the container is deleted, so none is left pointing at a widget that no
    // longer exists.
    bindings_clear_all();
    meter_list_set_channel(-1);

    lv_disp_t *disp = lv_disp_get_default();
    // With invalidation off, tearing down and building widgets records no dirty areas. It must be
    // on again before the lv_obj_invalidate below, which would otherwise be ignored; that one call
    // then marks the whole screen.
    lv_disp_enable_invalidation(disp, false);
    // Deleting fires container_deleted_cb, which sets container to null until the new box is
    // assigned.
    if (container) lv_obj_del(container);
    lv_coord_t w = lv_disp_get_hor_res(disp), h = lv_disp_get_ver_res(disp);
    container = ui_make_box(lv_disp_get_scr_act(disp), 0, 0, w, h);
    lv_color_t bg;
    bg.full = 0x0861;
    lv_obj_set_style_bg_color(container, bg, 0);
    lv_obj_set_style_bg_opa(container, LV_OPA_COVER, 0);
    lv_obj_add_event_cb(container, container_deleted_cb, LV_EVENT_DELETE, nullptr);

    if (p.header) page_tab_bar_build(container, current_page);
    if (!hooks.screen_build(p.kind, container, p.builder_row)) placeholder(container, p.kind, p.header);

    lv_disp_enable_invalidation(disp, true);
    lv_obj_invalidate(lv_disp_get_scr_act(disp));
    // Makes the refresh due on the next timer run instead of after the rest of its period.
    if (disp && disp->refr_timer) lv_timer_ready(disp->refr_timer);
}

int screen_get_kind(void) { return nav.kind; }
int screen_get_row(void) { return nav.row; }
int screen_get_page(void) { return current_page; }
lv_obj_t *screen_container(void) { return container; }

void screen_show_page(int page)
{
    // Set before the show because the tab bar is built from current_page. The page must be a valid
    // table index; screen_select_page is the entry that checks the range.
    current_page = page;
    screen_show(model_desc->page_table[page].kind, page);
}

void screen_select_page(int page)
{
    const ModelDescriptor *m = model_desc;
    if (page < 0 || page >= m->page_count) return;
    current_page = page;
    const PageTableRow &row = m->page_table[page];
    // The page's first strip becomes the selected channel before the screen is built. A first
    // strip of 0x0005 selects 5; one of 0x0100 leaves the earlier selection alone.
    if (row.count > 0 && row.strips && row.strips[0] <= 0x00FF) selected_channel_set(row.strips[0]);
    screen_show(row.kind, page);
}

void selected_channel_set(int row)
{
    selected_row = row;
    // Choosing a channel also drops the FX selection, so a caller that wants both must set the FX
    // afterwards.
    selected_fx = -1;
}

int selected_channel_get(void) { return selected_row; }
void selected_fx_set(int fx) { selected_fx = fx; }
int selected_fx_get(void) { return selected_fx; }

void screen_manager_install(void)
{
    hooks.screen_show = screen_show;
    hooks.screen_current_kind = screen_get_kind;
}

void ui_controls_install(void)
{
    screen_manager_install();
    level_meters_install();
}
