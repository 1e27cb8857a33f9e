// The SCENE page: twelve slot boxes with their names, the actions on the
// selected slot, the CALL/SAVE transaction, the scene-key lock and the
// scene-name poll.
//
// Divisions: state; lines and the overlay; names; CALL and SAVE; replies;
// the page and its callbacks; reset.
//
// Sends and timers follow fixed schedules that the console relies on: a
// CALL/SAVE goes out at about 0, 3.3 and 6.6 s whatever the progress timer
// reports, and an acknowledgement after the third send is not taken.
#include "screens/setup/scene_page.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "link/frame.h"
#include "link/link.h"
#include "link/names.h"
#include "link/reply.h"
#include "link/text.h"
#include "model/model.h"
#include "model/param.h"
#include "platform/files.h"
#include "platform/utf8.h"
#include "screens/mixing/channel_names.h"
#include "ui/ui_font.h"
#include "ui/ui_lang.h"
#include "ui/ui_look.h"
#include "ui/ui_popup.h"
#include "ui/ui_widgets.h"

namespace {

// ---------------------------------------------------------------- state

const char KEYLOCK_QUERY[] = "CMD=SCENEKEYLOCK\nSCENEKEYLOCK=\n";
const char KEYLOCK_ON[] = "CMD=SCENEKEYLOCK\nSCENEKEYLOCK=ON";
const char KEYLOCK_OFF[] = "CMD=SCENEKEYLOCK\nSCENEKEYLOCK=OFF";
const char DEVNAME_QUERY[] = "DEVNAME=";

// Indexed by the SceneAction code, so the order must follow that enum. scene_action_cb rejects
// codes outside 0..5 before it reads an entry.
const char *const ACTION_NAMES[] = {"RENAME", "CALL", "SAVE", "IMPORT", "EXPORT", "LOCK"};

// The local names: a length byte with bit 7 set shows the console's record.
struct SceneNameCache {
    char text[SCENE_SLOTS][SCENE_NAME_MAX + 1];
    // 0 is a real, empty local name; only a negative length falls back to scene_names.
    int8_t length[SCENE_SLOTS];
};

struct ScenePageState {
    // For the whole run.
    int selected;
    // The slot a newly built page selects: the last one called, or the console's current scene
    // when scene_page_build takes that over.
    int remembered;
    uint32_t last_call;         // 0 = never
    bool keylock;
    // While the page is shown.
    lv_obj_t *slot_box[SCENE_SLOTS];
    lv_obj_t *name_label[SCENE_SLOTS];
    lv_obj_t *lock_button;
    // CALL/SAVE.
    int kind;                   // 0, MSG_READOUT_RESTART (CALL) or MSG_SCENE_SAVE
    uint8_t scene;
    bool acked;
    // Runs of progress_timer_cb since the start, 100 ms apart: 5 is about half a second, 50 about
    // five seconds.
    int ticks;
    // The kind still being sent, 0 once acknowledged or sent three times. It is separate from kind
    // because the two end at different moments: after a failure at 5 s kind is 0 while the third
    // send is still due.
    int resend_kind;
    uint8_t resend_scene;
    int sends;
    int name_index;             // next channel name to ask for after a CALL, -1 none
    uint32_t last_send;
    uint32_t last_name_request;
    lv_timer_t *resend_timer;
    lv_timer_t *progress_timer;
    bool overlay_ours;          // the CALL/SAVE showed the busy overlay
    // Scene-name poll.
    int poll_index;             // 0 idle, else 1..16
    uint32_t poll_last;
    lv_timer_t *poll_timer;
};

SceneNameCache cache;
ScenePageState sp;

// Only overwrites memory. Timers that still run must be deleted first, because their pointers are
// lost here.
void state_init()
{
    memset(&cache, 0, sizeof cache);
    memset(cache.length, 0xFF, sizeof cache.length);
    memset(&sp, 0, sizeof sp);
    // 0 is a valid channel index and would make resend_timer_cb start asking for names.
    sp.name_index = -1;
}

// Zero-initialised statics need the 0xFF lengths before the first use.
struct StateInit {
    StateInit() { state_init(); }
} state_init_at_start;

// Milliseconds in 32 bits that wrap around. Compare times only by unsigned subtraction: from
// 0xFFFFFFF0 to 0x10 still gives 32 ms, while a direct comparison would go wrong.
uint32_t now_ms()
{
    return lv_tick_get();
}

const char *kind_name(int kind)
{
    return kind == MSG_SCENE_SAVE ? "SAVE" : "CALL";
}

// The text goes out without its terminating NUL.
void send_text(uint8_t kind, const char *text)
{
    link_send_message(kind, reinterpret_cast<const uint8_t *>(text), strlen(text));
}

void default_sink(const char *line)
{
    fputs(line, stdout);
    // A redirected standard output is usually block-buffered; the flush makes each line appear at
    // once.
    fflush(stdout);
}

// ---------------------------------------------------------------- overlay

// A one-shot close remembers the overlay it was made for, so it never
// closes one that a later action showed.
void overlay_close_cb(lv_timer_t *t)
{
    lv_obj_t *layer = static_cast<lv_obj_t *>(t->user_data);
    // Without the null test, a timer created while no overlay was up would match the absence of
    // one now.
    if (layer && busy_overlay_layer() == layer)
        busy_overlay_close();
}

// ---------------------------------------------------------------- names

// A name is shown whole or not at all: printable, well-formed UTF-8 leads
// and continuations, shorter than the buffer.
bool name_acceptable(const uint8_t *s, size_t n, size_t size)
{
    // Equality is refused too, because the caller still adds a NUL: 40 bytes do not fit a buffer
    // of 40.
    if (n >= size)
        return false;
    for (size_t i = 0; i < n; i++) {
        uint8_t b = s[i];
        size_t follow;
        if (b < 0x80) {
            if (b < 0x20)
                return false;
            continue;
        }
        // The lead byte tells how many continuation bytes follow: 0xC3 masked with 0xE0 is 0xC0,
        // so one follows. A stray continuation byte, or 0xF8 and above, matches no pattern and
        // rejects the whole name.
        if ((b & 0xE0) == 0xC0) follow = 1;
        else if ((b & 0xF0) == 0xE0) follow = 2;
        else if ((b & 0xF8) == 0xF0) follow = 3;
        else return false;
        // The last continuation byte must lie inside the name. A lone 0xC3 with n = 1 gives 0 + 1
        // >= 1 and is refused before s[1] is read.
        if (i + follow >= n)
            return false;
        for (size_t k = 1; k <= follow; k++)
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
        i += follow;
    }
    return true;
}

// Label pointers are null while the page is not shown, so names may change at any time and only
// the cache is affected.
void name_label_refresh(int slot)
{
    if (slot < 0 || slot >= SCENE_SLOTS || !sp.name_label[slot])
        return;
    char name[40];
    scene_name_cache_get(name, sizeof name, slot);
    lv_label_set_text(sp.name_label[slot], name);
}

void rename_done(const char *text, void *ctx)
{
    // ctx is the slot index packed into a pointer. It was fixed when the dialog opened, so
    // selecting another slot meanwhile does not redirect the rename.
    set_scene_name(text, int(reinterpret_cast<intptr_t>(ctx)));
}

// ---------------------------------------------------------------- CALL and SAVE

void resend_timer_cb(lv_timer_t *t)
{
    // One timer does two jobs, the repeats of a CALL/SAVE and the channel-name requests after a
    // CALL, and deletes itself once neither has work left.
    uint32_t now = now_ms();
    if (sp.resend_kind != 0 && now - sp.last_send >= SCENE_CALL_RESEND_MS)
        scene_call_save_send();
    // Requests are paced by time alone and do not wait for answers. With three name slots, indexes
    // 0, 1 and 2 go out at least 32 ms apart, then the index reaches 3 and becomes -1.
    if (sp.name_index >= 0 && now - sp.last_name_request >= SCENE_NAME_GAP_MS) {
        uint8_t index = uint8_t(sp.name_index);
        link_send_message(MSG_CHANNEL_NAME, &index, 1);
        sp.last_name_request = now;
        if (++sp.name_index >= model_desc->name_slot_count)
            sp.name_index = -1;
    }
    if (sp.resend_kind == 0 && sp.name_index < 0) {
        lv_timer_del(t);
        // Clearing the pointer lets resend_timer_ensure create a fresh timer next time.
        sp.resend_timer = nullptr;
    }
}

void resend_timer_ensure()
{
    if (!sp.resend_timer)
        sp.resend_timer = lv_timer_create(resend_timer_cb, 10, nullptr);
}

// May be called with no timer running, and from the timer's own callback.
void progress_timer_stop()
{
    if (sp.progress_timer)
        lv_timer_del(sp.progress_timer);
    sp.progress_timer = nullptr;
}

void call_save_succeeded()
{
    // Kept aside because sp.kind is cleared before the result is reported.
    int kind = sp.kind;
    progress_timer_stop();
    sp.kind = 0;
    // An answer within the first five ticks finds no overlay of ours, and one shown by another
    // action must stay up.
    if (sp.overlay_ours)
        busy_overlay_close();
    sp.overlay_ours = false;
    scene_line("cena: %s confirmado\n", kind_name(kind));
    ui_popup_notice(kind == MSG_SCENE_SAVE ? "SAVE SUCCESS!" : "CALL SUCCESS!", 0x00FF00, 1000);
}

void progress_timer_cb(lv_timer_t *)
{
    sp.ticks++;
    // Tested before the tick limits, so an answer noticed at tick 5 never flashes the overlay and
    // one noticed at tick 50 still counts as success.
    if (sp.acked) {
        call_save_succeeded();
    } else if (sp.ticks == SCENE_OVERLAY_TICK) {
        char text[48];
        snprintf(text, sizeof text, sp.kind == MSG_SCENE_SAVE ? "SAVING TO SCENE %d..." : "CALLING SCENE %d...",
                 sp.scene);
        busy_overlay_show(text);
        sp.overlay_ours = true;
        // Needs the overlay just shown, since it works on that overlay's label: it colours the
        // text and fits the box to it.
        scene_status_popup_text(text, 0xFFFFFF);
    } else if (sp.ticks == SCENE_FAIL_TICK) {
        int kind = sp.kind;
        scene_line("cena: %s sem resposta em 5 s (%d envios)\n", kind_name(kind), sp.sends);
        scene_status_popup_text(kind == MSG_SCENE_SAVE ? "SAVE FAIL!" : "CALL FAIL!", 0xFF0000);
        // resend_kind is left alone, so the third send still goes out at about 6.6 s although the
        // failure is already on screen.
        progress_timer_stop();
        sp.kind = 0;
        // The overlay now shows the failure for one second and the one-shot timer closes it. With
        // the flag cleared, deleting the page does not close it early.
        sp.overlay_ours = false;
        scene_overlay_close_later(1000);
    }
}

// ---------------------------------------------------------------- replies

void scene_keylock_reply_cb(uint32_t kind, const uint8_t *p, size_t n)
{
    const char *text = reinterpret_cast<const char *>(p);
    char cmd[20], value[8], result[8];
    // Text replies also answer other questions, such as the DEVNAME query, so anything not about
    // the key lock is dropped here.
    if (!text_value_get(text, n, "CMD", cmd, sizeof cmd) || strcmp(cmd, "SCENEKEYLOCK") != 0)
        return;
    if (!text_value_get(text, n, "SCENEKEYLOCK", value, sizeof value))
        return;
    // A query's answer is taken as it is, but a command's answer counts only with RESULT=OK; a
    // refused command leaves the known state and the button unchanged.
    if (kind == MSG_TEXT_COMMAND &&
        (!text_value_get(text, n, "RESULT", result, sizeof result) || strcmp(result, "OK") != 0))
        return;
    sp.keylock = strcmp(value, "ON") == 0;
    scene_lock_button_style();
}

void scene_name_set_reply_cb(uint32_t, const uint8_t *p, size_t n)
{
    // The payload is a slot number from 1 followed by the name without a NUL. A length of 1 is
    // valid and stores an empty name.
    if (n < 1 || p[0] < 1 || p[0] > SCENE_SLOTS)
        return;
    scene_name_cache_set(p[0] - 1, reinterpret_cast<const char *>(p + 1), n - 1);
}

void scene_name_reply_cb(uint32_t, const uint8_t *p, size_t n)
{
    // Only the answer to the index now asked for moves the poll on. If a resend brings two answers
    // for 4, the first advances to 5 and the second no longer matches, so no name is skipped.
    if (sp.poll_index == 0 || n < 1 || p[0] != sp.poll_index)
        return;
    // Indexes 13..16 are asked for as well but have no slot box, so nothing is refreshed for them.
    if (sp.poll_index <= SCENE_SLOTS) {
        cache.length[sp.poll_index - 1] = -1;  // show the console's record again
        name_label_refresh(sp.poll_index - 1);
    }
    // After 16 the index becomes 17, which sends nothing and tells the poll timer to finish.
    if (++sp.poll_index <= SCENE_DESK_NAMES) {
        uint8_t index = uint8_t(sp.poll_index);
        link_send_message(MSG_SCENE_NAME, &index, 1);
        sp.poll_last = now_ms();
    }
}

void scene_names_poll_timer_cb(lv_timer_t *t)
{
    if (sp.poll_index > SCENE_DESK_NAMES) {
        lv_timer_del(t);
        sp.poll_timer = nullptr;
        sp.poll_index = 0;
        return;
    }
    // Repeats the same request every 300 ms until its answer arrives; there is no limit on
    // attempts, and deleting the page ends the poll.
    if (sp.poll_index > 0 && now_ms() - sp.poll_last >= SCENE_POLL_RESEND_MS) {
        uint8_t index = uint8_t(sp.poll_index);
        link_send_message(MSG_SCENE_NAME, &index, 1);
        sp.poll_last = now_ms();
    }
}

void scene_call_save_ack_cb(uint32_t kind, const uint8_t *p, size_t n)
{
    if (kind == MSG_SCENE_SAVE) {
        scene_line("save scene success!\n");
        // A SAVE answer is not matched to a scene number. Both tests on the kind keep a late one
        // from ending a CALL that is now running.
        if (sp.resend_kind == MSG_SCENE_SAVE)
            sp.resend_kind = 0;
        if (sp.kind == MSG_SCENE_SAVE)
            sp.acked = true;
        return;
    }
    // A CALL answer must name the scene being sent and arrive while sends are still due: an answer
    // for scene 5 during a CALL of 7 is ignored, as is one after the third send, when resend_kind
    // is already 0.
    if (n < 1 || p[0] == 0 || p[0] != sp.resend_scene || sp.resend_kind != MSG_READOUT_RESTART)
        return;
    sp.resend_kind = 0;
    scene_line("call scene %d success!\n", p[0]);
    if (sp.kind == MSG_READOUT_RESTART)
        sp.acked = true;
    // The called scene may have changed the console's state, so device name, key lock and then all
    // channel names are asked for again.
    send_text(MSG_TEXT_QUERY, DEVNAME_QUERY);
    send_text(MSG_TEXT_QUERY, KEYLOCK_QUERY);
    sp.name_index = 0;
    // Counts as a request just made, so the first channel name waits a full gap behind the two
    // queries.
    sp.last_name_request = now_ms();
    resend_timer_ensure();
}

bool transaction_runs()
{
    return sp.kind != 0 || scene_export_state() != 0 || scene_import_state() != 0;
}

}  // namespace

// ---------------------------------------------------------------- lines and overlay

void (*scene_line_sink)(const char *line) = default_sink;

void scene_line(const char *format, ...)
{
    char line[256];
    va_list ap;
    va_start(ap, format);
    // Longer lines are cut to 255 characters, and the final newline is lost with the rest.
    vsnprintf(line, sizeof line, format, ap);
    va_end(ap);
    scene_line_sink(line);
}

void scene_overlay_close_later(uint32_t ms)
{
    lv_timer_t *t = lv_timer_create(overlay_close_cb, ms, busy_overlay_layer());
    // With a repeat count of one LVGL deletes the timer after it fires, so no pointer is kept.
    lv_timer_set_repeat_count(t, 1);
}

// Replaces only pure green and pure red with softer shades; other colours, such as the white of
// the progress text, pass through.
ColorRgb status_colour_theme(ColorRgb colour)
{
    if (colour == 0x00FF00) return 0x3DBE6B;
    if (colour == 0xFF0000) return 0xE5484D;
    return colour;
}

void scene_status_popup_text(const char *text, ColorRgb colour)
{
    lv_obj_t *label = busy_overlay_label();
    if (!label)
        return;
    // The translation is what gets measured below; the source text could have another width.
    const char *shown = lang_translate(text);
    lv_label_set_text(label, shown);
    lv_obj_set_style_text_color(label, ui_color_raw(status_colour_theme(colour)), 0);
    lv_point_t size;
    // The width limit of 8191 is so large that the text is measured as one unwrapped line.
    lv_txt_get_size(&size, shown, font_for_size(4), 0, 0, 8191, LV_TEXT_FLAG_NONE);
    lv_obj_t *box = lv_obj_get_parent(label);
    // Ten pixels of margin on each side. Text 180 wide gives a box of 200, which on a display 1280
    // wide starts at 640 - 100 = 540.
    lv_coord_t w = lv_coord_t(size.x + 20);
    lv_obj_set_width(box, w);
    lv_obj_set_x(box, lv_coord_t(lv_disp_get_hor_res(nullptr) / 2 - w / 2));
    lv_obj_center(label);
}

// ---------------------------------------------------------------- names

void scene_name_cache_get(char *buf, size_t size, int slot)
{
    if (size == 0)
        return;
    // Set first, so that every early return below leaves a valid empty string.
    buf[0] = 0;
    if (slot < 0 || slot >= SCENE_SLOTS)
        return;
    const uint8_t *src;
    size_t n;
    if (cache.length[slot] < 0) {
        const NameTableSlot &desk = scene_names[slot];
        src = reinterpret_cast<const uint8_t *>(desk.text);
        // The record's length is limited to its text field before memchr scans it, and the name
        // then ends at the first NUL if there is one.
        n = desk.length <= size_t(NAME_TEXT_MAX) ? desk.length : size_t(NAME_TEXT_MAX);
        const void *nul = memchr(src, 0, n);
        if (nul)
            n = size_t(static_cast<const uint8_t *>(nul) - src);
    } else {
        src = reinterpret_cast<const uint8_t *>(cache.text[slot]);
        n = size_t(cache.length[slot]);
    }
    if (n == 0 || !name_acceptable(src, n, size))
        return;
    memcpy(buf, src, n);
    buf[n] = 0;
}

// Cuts by bytes, not characters. A character split at byte 32 would make scene_name_cache_get show
// the name empty, which is why set_scene_name cuts at a character boundary beforehand.
void scene_name_cache_set(int slot, const char *text, size_t length)
{
    if (slot < 0 || slot >= SCENE_SLOTS)
        return;
    size_t n = length < size_t(SCENE_NAME_MAX) ? length : size_t(SCENE_NAME_MAX);
    memcpy(cache.text[slot], text, n);
    cache.text[slot][n] = 0;
    // At most 32, so the signed byte cannot turn negative and be taken for the console's record.
    cache.length[slot] = int8_t(n);
    name_label_refresh(slot);
}

void set_scene_name(const char *text, int slot)
{
    if (!text)
        return;
    // Never half a character: the console and the cache both get whole ones.
    size_t n = utf8_cut(text, strlen(text), SCENE_NAME_MAX);
    uint8_t p[1 + SCENE_NAME_MAX];
    // The console counts scenes from 1, the page counts slots from 0.
    p[0] = uint8_t(slot + 1);
    memcpy(p + 1, text, n);
    link_send_message(MSG_SCENE_SET_NAME, p, 1 + n);
    // The new name shows at once, without waiting for the console's reply, which later stores the
    // name it carries through scene_name_set_reply_cb.
    if (slot >= 0 && slot < SCENE_SLOTS)
        scene_name_cache_set(slot, text, n);
}

void scene_names_poll_start(void)
{
    // Restarts from 1 even when a poll is under way; late answers for other indexes are then
    // ignored.
    sp.poll_index = 1;
    uint8_t index = 1;
    link_send_message(MSG_SCENE_NAME, &index, 1);
    sp.poll_last = now_ms();
    // The timer only handles resends and the end. Answers drive the pace, as each one sends the
    // next request.
    if (!sp.poll_timer)
        sp.poll_timer = lv_timer_create(scene_names_poll_timer_cb, 50, nullptr);
}

// ---------------------------------------------------------------- CALL and SAVE

int scene_call_save_kind(void) { return sp.kind; }

int scene_call_save_start(int kind, int scene)
{
    if (sp.kind != 0)
        return sp.kind;
    if (scene_export_state() != 0 || scene_import_state() != 0)
        return -1;
    sp.kind = kind;
    sp.scene = uint8_t(scene);
    sp.acked = false;
    sp.ticks = 0;
    // Overwrites what a failed predecessor may have left, so its outstanding third send is dropped
    // and the count starts anew.
    sp.resend_kind = kind;
    sp.resend_scene = uint8_t(scene);
    sp.sends = 0;
    sp.overlay_ours = false;
    // Sent before the timers are set up, because it records last_send, from which the next send is
    // timed.
    scene_call_save_send();
    resend_timer_ensure();
    progress_timer_stop();
    sp.progress_timer = lv_timer_create(progress_timer_cb, 100, nullptr);
    return 0;
}

void scene_call_save_send(void)
{
    uint8_t scene = sp.resend_scene;
    link_send_message(uint8_t(sp.resend_kind), &scene, 1);
    sp.last_send = now_ms();
    // Counts 1, 2, 3; the third send clears resend_kind, which stops the repeats and closes the
    // window for a CALL's answer.
    if (++sp.sends >= SCENE_CALL_SENDS)
        sp.resend_kind = 0;
}

// ---------------------------------------------------------------- page

int scene_selected_slot(void) { return sp.selected; }
bool scene_keylock_on(void) { return sp.keylock; }

void scene_slot_style(int slot)
{
    if (slot < 0 || slot >= SCENE_SLOTS || !sp.slot_box[slot])
        return;
    lv_obj_t *box = sp.slot_box[slot];
    // Both states set every property, so the same call also removes the highlight from a box that
    // lost the selection.
    bool selected = slot == sp.selected;
    lv_obj_set_style_bg_color(box, ui_c565(selected ? 0x09C9 : 0x2146), 0);
    lv_obj_set_style_bg_opa(box, LV_OPA_COVER, 0);
    lv_obj_set_style_border_width(box, selected ? 2 : 0, 0);
    lv_obj_set_style_border_color(box, ui_c565(0x059C), 0);
    lv_obj_set_style_border_opa(box, LV_OPA_COVER, 0);
}

void scene_lock_button_style(void)
{
    // Null while the page is hidden and on models without the button; key-lock replies can still
    // arrive then.
    if (sp.lock_button)
        lv_obj_set_style_bg_color(sp.lock_button, ui_c565(sp.keylock ? 0xE249 : 0x31C8), 0);
}

void scene_select_cb(lv_event_t *e)
{
    int slot = int(reinterpret_cast<intptr_t>(lv_event_get_user_data(e)));
    if (slot < 0 || slot >= SCENE_SLOTS)
        return;
    int previous = sp.selected;
    // Changed before either box is styled, because scene_slot_style compares with sp.selected. The
    // selection is local and nothing is sent.
    sp.selected = slot;
    scene_slot_style(previous);
    scene_slot_style(slot);
}

void scene_action_cb(lv_event_t *e)
{
    int code = int(reinterpret_cast<intptr_t>(lv_event_get_user_data(e)));
    // Without its progress timer a CALL/SAVE could never succeed or fail, and would block CALL,
    // SAVE, IMPORT and EXPORT for good.
    if (sp.kind != 0 && !sp.progress_timer) {
        sp.kind = 0;
        scene_line("cena: relogio do CALL/SAVE perdido, solto\n");
    }
    // Comes before the busy test so that a stalled transfer is released in time for this very
    // press.
    scene_transfer_stall_check();
    if (code < 0 || code > SCENE_ACTION_LOCK)
        return;
    int scene = sp.selected + 1;
    // RENAME and LOCK are left out: they stay available while a transaction runs.
    bool exclusive = code == SCENE_ACTION_CALL || code == SCENE_ACTION_SAVE || code == SCENE_ACTION_IMPORT ||
                     code == SCENE_ACTION_EXPORT;
    if (exclusive && transaction_runs()) {
        scene_line("cena: %s ignorado (cena %d, CALL/SAVE %d, EXPORT %d, IMPORT %d)\n", ACTION_NAMES[code], scene,
                   sp.kind, scene_export_state(), scene_import_state());
        return;
    }
    scene_line("cena: %s cena %d\n", ACTION_NAMES[code], scene);
    switch (code) {
    case SCENE_ACTION_RENAME: {
        char title[32], name[40];
        snprintf(title, sizeof title, "SCENE %d NAME", scene);
        scene_name_cache_get(name, sizeof name, sp.selected);
        name_color_dialog(title, name, SCENE_NAME_MAX, 1, NameSlot(-1), rename_done,
                          reinterpret_cast<void *>(intptr_t(sp.selected)));
        break;
    }
    case SCENE_ACTION_CALL: {
        sp.remembered = sp.selected;
        uint32_t now = now_ms();
        // A tick count of exactly 0 is stored as 1, since 0 means that no CALL was ever made.
        sp.last_call = now != 0 ? now : 1;
        scene_call_save_start(MSG_READOUT_RESTART, scene);
        break;
    }
    case SCENE_ACTION_SAVE:
        scene_call_save_start(MSG_SCENE_SAVE, scene);
        break;
    case SCENE_ACTION_IMPORT:
        file_open_read(".scn", scene_import_file_cb, nullptr);
        break;
    case SCENE_ACTION_EXPORT:
        scene_export_start(scene);
        break;
    case SCENE_ACTION_LOCK:
        // Asks for the opposite of the last state the console reported. The flag and the button
        // change only when the reply arrives, so a lost command leaves both correct.
        send_text(MSG_TEXT_COMMAND, sp.keylock ? KEYLOCK_OFF : KEYLOCK_ON);
        break;
    }
}

void scene_page_deleted_cb(lv_event_t *)
{
    if (sp.poll_timer)
        lv_timer_del(sp.poll_timer);
    sp.poll_timer = nullptr;
    // Index 0 makes scene_name_reply_cb ignore answers still on their way.
    sp.poll_index = 0;
    // The widgets are going away, and replies that arrive later test these pointers before
    // drawing.
    memset(sp.name_label, 0, sizeof sp.name_label);
    memset(sp.slot_box, 0, sizeof sp.slot_box);
    sp.lock_button = nullptr;
    if (sp.resend_timer)
        lv_timer_del(sp.resend_timer);
    sp.resend_timer = nullptr;
    // A CALL's answer restarts the read-out, and the page is built again
    // when it ends, often before the next progress tick: the answer that
    // came is still reported.
    if (sp.kind != 0 && sp.acked)
        call_save_succeeded();
    progress_timer_stop();
    // Read after an answered transaction has been reported, so it is true only for one that is
    // being abandoned.
    bool was_running = sp.kind != 0;
    sp.kind = 0;
    sp.resend_kind = 0;
    sp.name_index = -1;
    // While a transfer runs, the overlay is left to it.
    if (was_running && scene_export_state() == 0 && scene_import_state() == 0 && sp.overlay_ours)
        busy_overlay_close();
    sp.overlay_ours = false;
}

void scene_page_build(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h)
{
    send_text(MSG_TEXT_QUERY, KEYLOCK_QUERY);

    uint16_t current_id = model_desc->name_reread_id;
    if (current_id != 0) {
        uint16_t v = param_get(current_id);
        // The parameter counts scenes from 1, so 5 selects slot 4; values outside 1..12 are
        // ignored. For 9999 ms after a CALL the called slot wins, because the page may be rebuilt
        // before the parameter has caught up.
        if (v >= 1 && v <= SCENE_SLOTS && (sp.last_call == 0 || now_ms() - sp.last_call > SCENE_REMEMBER_MS))
            sp.remembered = v - 1;
    }
    sp.selected = sp.remembered;

    register_reply_handler(MSG_TEXT_QUERY, scene_keylock_reply_cb);
    register_reply_handler(MSG_TEXT_COMMAND, scene_keylock_reply_cb);
    register_reply_handler(MSG_SCENE_SET_NAME, scene_name_set_reply_cb);
    register_reply_handler(MSG_SCENE_EXPORT_VALUES, scene_export_values_cb);
    register_reply_handler(MSG_SCENE_EXPORT_TEXT, scene_export_text_cb);
    register_reply_handler(MSG_SCENE_EXPORT_FINISH, scene_export_finish_cb);
    register_reply_handler(MSG_SCENE_IMPORT_VALUES, scene_import_ack_cb);
    register_reply_handler(MSG_SCENE_IMPORT_TEXT, scene_import_ack_cb);
    register_reply_handler(MSG_SCENE_IMPORT_NAME, scene_import_ack_cb);
    register_reply_handler(MSG_SCENE_IMPORT_FINISH, scene_import_ack_cb);
    register_reply_handler(MSG_SCENE_NAME, scene_name_reply_cb);
    register_reply_handler(MSG_READOUT_RESTART, scene_call_save_ack_cb);
    register_reply_handler(MSG_SCENE_SAVE, scene_call_save_ack_cb);
    // Stays null on models without the lock row.
    sp.lock_button = nullptr;

    ui_make_label(parent, lv_coord_t(x + 32), lv_coord_t(y + 24), lv_coord_t(w - 64), "SCENE", 9, 0xF5F7F9,
                  UI_ALIGN_LEFT);

    lv_obj_t *left = ui_make_panel(parent, lv_coord_t(x + 32), lv_coord_t(y + 96), lv_coord_t(w - 368),
                                   lv_coord_t(h - 112));
    ui_make_label(left, 20, 16, lv_coord_t(w - 408), "Local scenes", 3, 0xB3B9C0, UI_ALIGN_LEFT);
    // The panel is h - 112 high. Off that come 52 above the boxes, 6 after each of the twelve (72)
    // and 10 at the bottom: 112 + 52 + 72 + 10 = 246.
    int remaining = h - 246;
    lv_coord_t slot_y = 52;
    for (int i = 0; i < SCENE_SLOTS; i++) {
        // Dividing what is left by the boxes left spreads the rounding. With h = 700, 454 remains:
        // the first two boxes get 37, the third 380 / 10 = 38, and the heights add up to exactly
        // 454.
        lv_coord_t g = lv_coord_t(remaining / (SCENE_SLOTS - i));
        remaining -= g;
        lv_obj_t *box = ui_make_box(left, 12, slot_y, lv_coord_t(w - 392), g);
        lv_obj_add_flag(box, LV_OBJ_FLAG_CLICKABLE);
        lv_obj_set_style_radius(box, 8, 0);
        sp.slot_box[i] = box;
        scene_slot_style(i);
        lv_coord_t text_y = lv_coord_t((g - 27) / 2 - 1);
        char number[4];
        snprintf(number, sizeof number, "%d", i + 1);
        ui_make_label(box, 8, text_y, 40, number, 4, 0xB3B9C0, UI_ALIGN_RIGHT);
        char name[48];
        scene_name_cache_get(name, sizeof name, i);
        // Names are the user's own text: shown as they are, never translated.
        lv_obj_t *label = lv_label_create(box);
        lv_obj_set_style_text_font(label, font_for_size(4), 0);
        lv_obj_set_style_text_color(label, ui_color(0xF5F7F9), 0);
        lv_obj_set_style_text_align(label, LV_TEXT_ALIGN_LEFT, 0);
        lv_obj_set_pos(label, 72, text_y);
        lv_obj_set_width(label, lv_coord_t(w - 392 - 72 - 12));
        lv_label_set_long_mode(label, LV_LABEL_LONG_CLIP);
        lv_label_set_text(label, name);
        sp.name_label[i] = label;
        lv_obj_add_event_cb(box, scene_select_cb, LV_EVENT_CLICKED, reinterpret_cast<void *>(intptr_t(i)));
        // One box stands for the whole page, so the clean-up runs once instead of twelve times.
        if (i == 0)
            lv_obj_add_event_cb(box, scene_page_deleted_cb, LV_EVENT_DELETE, nullptr);
        slot_y = lv_coord_t(slot_y + g + 6);
    }

    lv_obj_t *right = ui_make_panel(parent, lv_coord_t(x + w - 312), lv_coord_t(y + 96), 280, lv_coord_t(h - 112));
    ui_make_label(right, 20, 16, 240, "Selected scene", 3, 0xB3B9C0, UI_ALIGN_LEFT);
    struct ButtonRow {
        const char *text;
        SceneAction action;
        lv_coord_t y;
    };
    static const ButtonRow rows[] = {
        {"CALL", SCENE_ACTION_CALL, 52},     {"SAVE", SCENE_ACTION_SAVE, 124},
        {"RENAME", SCENE_ACTION_RENAME, 196}, {"IMPORT", SCENE_ACTION_IMPORT, 288},
        {"EXPORT", SCENE_ACTION_EXPORT, 360}, {"LOCK MIX1-6", SCENE_ACTION_LOCK, 452},
    };
    for (const ButtonRow &row : rows) {
        // Models whose scene_flag is 0 get no lock button.
        if (row.action == SCENE_ACTION_LOCK && model_desc->scene_flag == 0)
            continue;
        lv_obj_t *button = ui_make_flat_button(right, 20, row.y, 240, 60, row.text, 4);
        lv_obj_set_style_border_width(button, 0, 0);
        lv_obj_set_style_radius(button, 8, 0);
        if (row.action == SCENE_ACTION_CALL) {
            ui_set_bg_color_raw(button, 0x03B1E7);
            lv_obj_set_style_text_color(lv_obj_get_child(button, 0), ui_c565(0x0083), 0);
        }
        lv_obj_add_event_cb(button, scene_action_cb, LV_EVENT_CLICKED,
                            reinterpret_cast<void *>(intptr_t(row.action)));
        if (row.action == SCENE_ACTION_LOCK) {
            sp.lock_button = button;
            // Paints the last known state at once; the reply to the query sent at the top of this
            // function corrects it if needed.
            scene_lock_button_style();
        }
    }
}

// ---------------------------------------------------------------- reset

void scene_state_reset(void)
{
    // The timers go first, because state_init clears the pointers needed to delete them.
    if (sp.resend_timer) lv_timer_del(sp.resend_timer);
    if (sp.progress_timer) lv_timer_del(sp.progress_timer);
    if (sp.poll_timer) lv_timer_del(sp.poll_timer);
    state_init();
    scene_line_sink = default_sink;
    scene_transfer_reset();
}
