// Scene transfers: EXPORT of a console scene into a file and IMPORT of a
// file into the selected slot.
//
// One message is in flight at a time. Both transfers run on a 10 ms timer
// of their own that resends a request left unanswered for 101 ms and gives
// up when nothing moves (import 3000 ms, export 5000 ms), whether or not the
// page is still shown: the busy overlay covers every button, so no press
// could end a stalled transfer.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "link/frame.h"
#include "link/link.h"
#include "model/model.h"
#include "platform/files.h"
#include "screens/setup/scene_page.h"
#include "ui/ui_popup.h"

namespace {

// Moves one scene at a time between the console and a file, with a small state machine for each
// direction over the shared static ts. An export gathers value blocks, texts and the name in its
// reply callbacks, each of which sends the next request itself, and ends by writing the file. An
// import parses the file first and then sends the same parts from the record; its acknowledgement
// callback only sets a flag, and the timer does the advancing. Both starts refuse while either
// state is non-zero, since they share the record and the value buffer.
const ColorRgb OK_GREEN = 0x00FF00;
const ColorRgb FAIL_RED = 0xFF0000;

// last_progress moves at the start and on accepted replies, last_send on each request, so
// resending does not postpone giving up.
struct ExportState {
    int state;              // 0 idle, 1 values, 2 texts, 3 name
    uint8_t scene;
    int32_t position;       // start of the last requested block
    int32_t count;          // its count
    int32_t text_index;
    uint32_t last_progress;
    uint32_t last_send;
    lv_timer_t *timer;
};

struct ImportState {
    int state;              // 0 idle, 1 values, 2 texts, 3 name, 4 commit poll
    uint8_t scene;
    int32_t block_start;
    int32_t block_count;
    int32_t text_index;
    uint32_t last_progress;
    uint32_t last_send;
    // Set by scene_import_ack_cb and taken by the next timer tick, so several acknowledgements
    // between two ticks count as one step.
    bool acked;
    lv_timer_t *timer;
};

// The record's values pointer only borrows the buffer held in values here, so clearing the record
// does not lose the buffer.
struct TransferState {
    SceneRecord record;
    uint16_t *values;       // allocated on first use, kept for the run
    ExportState exp;
    ImportState imp;
};

TransferState ts;

uint32_t now_ms()
{
    return lv_tick_get();
}

int32_t text_count()
{
    int n = model_desc->name_slot_count;
    return n < SCENE_TEXTS_MAX ? n : SCENE_TEXTS_MAX;
}

bool values_ready()
{
    // A count of zero still asks for one word, since calloc of nothing may return null and would
    // read as a failure. The size stays that of the first transfer until scene_transfer_reset
    // frees the buffer.
    if (!ts.values)
        ts.values = static_cast<uint16_t *>(calloc(model_desc->param_count ? model_desc->param_count : 1, 2));
    return ts.values != nullptr;
}

// High byte first, cut to 16 bits: 3630 (0x0E2E) goes out as 0x0E, 0x2E.
void put16(uint8_t *p, uint32_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

// ---------------------------------------------------------------- export

void export_send()
{
    ExportState &e = ts.exp;
    uint8_t p[4] = {e.scene};
    // The request is rebuilt from the state alone, so the timer can call this to repeat whatever
    // is outstanding.
    if (e.state == 1) {
        p[1] = uint8_t(e.count);
        put16(p + 2, uint32_t(e.position));
        link_send_message(MSG_SCENE_EXPORT_VALUES, p, 4);
    } else if (e.state == 2) {
        p[1] = uint8_t(e.text_index);
        link_send_message(MSG_SCENE_EXPORT_TEXT, p, 2);
    } else if (e.state == 3) {
        link_send_message(MSG_SCENE_EXPORT_FINISH, p, 1);
    }
    e.last_send = now_ms();
}

void export_timer_stop()
{
    if (ts.exp.timer)
        lv_timer_del(ts.exp.timer);
    ts.exp.timer = nullptr;
}

void export_fail_stalled()
{
    // The log line prints the step, so it has to come before the state is cleared.
    scene_line("cena: EXPORT parado no passo %d, desiste\n", ts.exp.state);
    ts.exp.state = 0;
    export_timer_stop();
    scene_overlay_close_later(1500);
    ui_popup_notice("EXPORT SCENE FAIL!", FAIL_RED, 1500);
}

void export_timer_cb(lv_timer_t *)
{
    ExportState &e = ts.exp;
    if (e.state == 0) {
        export_timer_stop();
        return;
    }
    // The unsigned differences stay right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is
    // 32 ms.
    uint32_t now = now_ms();
    if (now - e.last_progress > SCENE_STALL_MS)
        export_fail_stalled();
    else if (now - e.last_send >= SCENE_EXPORT_RESEND_MS)
        export_send();  // a read: asking twice does no harm
}

void export_write_file()
{
    SceneRecord &r = ts.record;
    // The buffer grows with the scene: 3630 values and 10 texts reserve 29040 + 2260 + 512 = 31812
    // bytes.
    size_t cap = size_t(r.value_count) * 8 + size_t(r.text_count) * 226 + 512;
    uint8_t *buf = scene_scramble ? static_cast<uint8_t *>(malloc(cap)) : nullptr;
    // Without a scramble table, or when malloc fails, buf is null and n becomes -1, which skips
    // the save and ends in the failure notice.
    int n = buf ? scene_file_write(buf, cap, &r, model_desc->device_code, scene_scramble) : -1;
    bool saved = n > 0 && file_save_as("scene.scn", buf, size_t(n)) == 0;
    free(buf);
    if (saved)
        ui_popup_notice("EXPORT SCENE SUCCESS!", OK_GREEN, 1500);
    else
        ui_popup_notice("EXPORT SCENE FAIL!", FAIL_RED, 1500);
    scene_overlay_close_later(1500);
}

// ---------------------------------------------------------------- import

void import_send()
{
    ImportState &m = ts.imp;
    SceneRecord &r = ts.record;
    // The value block is 4 + 2 * block_count bytes, so SCENE_BLOCK_VALUES has to fit
    // LINK_PAYLOAD_MAX, and its single count byte limits it to 255.
    uint8_t p[LINK_PAYLOAD_MAX];
    p[0] = m.scene;
    if (m.state == 1) {
        p[1] = uint8_t(m.block_count);
        put16(p + 2, uint32_t(m.block_start));
        for (int32_t i = 0; i < m.block_count; i++) {
            // Ids at or past value_count go out as zero words instead of reading beyond the
            // buffer.
            int32_t id = m.block_start + i;
            put16(p + 4 + 2 * i, id < r.value_count ? r.values[id] : 0);
        }
        link_send_message(MSG_SCENE_IMPORT_VALUES, p, 4 + 2 * size_t(m.block_count));
    } else if (m.state == 2) {
        p[1] = uint8_t(m.text_index);
        // The text goes out without its terminator, so the message length alone marks its end; the
        // name below is sent the same way.
        size_t n = strnlen(r.texts[m.text_index], SCENE_TEXT_BYTES - 1);
        memcpy(p + 2, r.texts[m.text_index], n);
        link_send_message(MSG_SCENE_IMPORT_TEXT, p, 2 + n);
    } else if (m.state == 3) {
        size_t n = strnlen(r.name, SCENE_NAME_BYTES - 1);
        memcpy(p + 1, r.name, n);
        link_send_message(MSG_SCENE_IMPORT_NAME, p, 1 + n);
    } else if (m.state == 4) {
        link_send_message(MSG_SCENE_IMPORT_FINISH, p, 1);
    }
    m.last_send = now_ms();
}

void import_end(bool success)
{
    // This also runs from inside import_timer_cb, where LVGL lets a timer delete itself. The
    // handle is cleared so that the next import creates a new timer.
    if (ts.imp.timer)
        lv_timer_del(ts.imp.timer);
    ts.imp.timer = nullptr;
    ts.imp.state = 0;
    busy_overlay_close();
    if (success)
        ui_popup_notice("IMPORT SCENE SUCCESS!", OK_GREEN, 2000);
    else
        ui_popup_notice("IMPORT SCENE FAIL!", FAIL_RED, 2000);
}

void import_advance()
{
    ImportState &m = ts.imp;
    switch (m.state) {
    case 1: {
        // With 250 values and blocks of 100, the starts sent are 0, 100, 200 and 250. The block at
        // 200 is still 100 long, the one at 250 is 50 long, and after its acknowledgement next
        // equals block_start, so the texts begin.
        int32_t next = m.block_start + SCENE_BLOCK_VALUES;
        if (next > ts.record.value_count)
            next = ts.record.value_count;
        if (next == m.block_start) {
            m.state = 2;
            m.text_index = 0;
        } else {
            // The count stays the span just sent, so the last block is
            // [30 at 3630] of zero words, which the console expects.
            m.block_count = next - m.block_start;
            m.block_start = next;
        }
        import_send();
        break;
    }
    case 2:
        // Text 0 was sent on entering this state, so even a text_count of 0 sends one text before
        // the name.
        if (++m.text_index >= ts.record.text_count)
            m.state = 3;
        import_send();
        break;
    case 3:
        m.state = 4;
        m.last_send = now_ms();  // the first commit poll follows 501 ms later
        break;
    case 4:
        import_end(true);
        scene_names_poll_start();
        break;
    }
}

void import_timer_cb(lv_timer_t *)
{
    ImportState &m = ts.imp;
    // The flag is taken before import_advance sends anything, so clearing it cannot wipe out the
    // acknowledgement of the new message.
    bool acked = m.acked;
    m.acked = false;
    uint32_t now = now_ms();
    if (acked) {
        m.last_progress = now;
        import_advance();
        return;
    }
    // In state 4 the finish request is repeated at the commit interval until it is acknowledged or
    // the give-up time runs out.
    if (now - m.last_progress > SCENE_IMPORT_GIVE_UP_MS)
        import_end(false);
    else if (m.state == 4 ? now - m.last_send >= SCENE_COMMIT_POLL_MS : now - m.last_send >= SCENE_IMPORT_RESEND_MS)
        import_send();
}

// The value buffer's last word: the check word of all the others, each
// word low byte first.
void import_check_word()
{
    SceneRecord &r = ts.record;
    if (r.value_count <= 1)
        return;
    // Covers all words but the last; 0x1234 enters the check as 0x34, 0x12. If malloc fails, the
    // last word stays as it was.
    size_t n = 2 * size_t(r.value_count - 1);
    uint8_t *bytes = static_cast<uint8_t *>(malloc(n));
    if (!bytes)
        return;
    for (int32_t i = 0; i < r.value_count - 1; i++) {
        bytes[2 * i] = uint8_t(r.values[i]);
        bytes[2 * i + 1] = uint8_t(r.values[i] >> 8);
    }
    r.values[r.value_count - 1] = crc16_modbus(bytes, n);
    free(bytes);
}

}  // namespace

// Both directions need it: while it is null, an export ends in its failure notice and an import is
// refused before parsing.
const uint8_t *scene_scramble = scene_scramble_table;

int scene_export_state(void) { return ts.exp.state; }
int scene_import_state(void) { return ts.imp.state; }
const SceneRecord *scene_transfer_record(void) { return &ts.record; }

void scene_export_start(int scene)
{
    if (ts.exp.state != 0 || ts.imp.state != 0 || !values_ready())
        return;
    memset(&ts.record, 0, sizeof ts.record);
    ts.record.value_count = model_desc->param_count;
    // Zeroed first, so a reply shorter than asked leaves zeros and not words of the scene
    // transferred before.
    memset(ts.values, 0, size_t(ts.record.value_count) * 2);
    ts.record.scene = uint8_t(scene);
    ts.record.values = ts.values;
    ts.record.text_count = text_count();
    // An imported record that carries this marker skips scene_values_sanitize.
    ts.record.marker = model_desc->scene_sanitize.enabled;

    ExportState &e = ts.exp;
    e.state = 1;
    e.scene = uint8_t(scene);
    e.position = 0;
    e.count = SCENE_BLOCK_VALUES;
    e.text_index = 0;
    e.last_progress = now_ms();
    char text[48];
    snprintf(text, sizeof text, "EXPORT FROM SCENE %d...", scene);
    busy_overlay_show(text);
    export_send();
    if (!e.timer)
        e.timer = lv_timer_create(export_timer_cb, 10, nullptr);
}

void scene_export_values_cb(uint32_t, const uint8_t *p, size_t n)
{
    ExportState &e = ts.exp;
    // Only the reply to the block asked for: a repeated or late one would
    // otherwise move on early and leave words out of the file.
    if (e.state != 1 || n <= 3 || p[0] != e.scene || int32_t(p[2] << 8 | p[3]) != e.position)
        return;
    e.last_progress = now_ms();
    int32_t start = p[2] << 8 | p[3];
    // The reply's own count is not enough as a bound, so the payload length limits the loop too: 7
    // bytes hold one whole word, and the odd last byte is dropped.
    for (int32_t i = 0; i < p[1] && 4 + 2 * size_t(i) + 1 < n; i++) {
        // The final request starts at value_count, so the words of its reply fall outside the
        // scene and are ignored.
        int32_t id = start + i;
        if (id < ts.record.value_count)
            ts.values[id] = uint16_t(p[4 + 2 * i] << 8 | p[5 + 2 * i]);
    }
    // The same walk as in import_advance: only the reply to the request at value_count moves on to
    // the texts.
    int32_t next = e.position + SCENE_BLOCK_VALUES;
    if (next > ts.record.value_count)
        next = ts.record.value_count;
    if (next == e.position) {
        e.state = 2;
        e.text_index = 0;
    } else {
        e.count = next - e.position;
        e.position = next;
    }
    export_send();
}

void scene_export_text_cb(uint32_t, const uint8_t *p, size_t n)
{
    ExportState &e = ts.exp;
    if (e.state != 2 || n < 2 || p[0] != e.scene || p[1] != e.text_index)
        return;
    e.last_progress = now_ms();
    // Two header bytes, then at most 31 bytes of text plus the terminator; a 2-byte reply gives an
    // empty text.
    size_t len = (n < 33 ? n : 33) - 2;
    memcpy(ts.record.texts[e.text_index], p + 2, len);
    ts.record.texts[e.text_index][len] = 0;
    if (++e.text_index >= ts.record.text_count)
        e.state = 3;
    export_send();
}

void scene_export_finish_cb(uint32_t, const uint8_t *p, size_t n)
{
    ExportState &e = ts.exp;
    if (e.state != 3 || n < 1 || p[0] != e.scene)
        return;
    e.last_progress = now_ms();
    // Only one header byte here, so the name may take 32 bytes plus the terminator.
    size_t len = (n < 33 ? n : 33) - 1;
    memcpy(ts.record.name, p + 1, len);
    ts.record.name[len] = 0;
    e.state = 0;
    export_timer_stop();
    export_write_file();
}

void scene_import_file_cb(const uint8_t *data, size_t size, void *)
{
    if (!data || size == 0 || ts.exp.state != 0 || ts.imp.state != 0 || !values_ready())
        return;
    // The caller's data is const while scene_file_read takes a writable buffer, so it gets a copy,
    // released before the result is judged.
    uint8_t *copy = static_cast<uint8_t *>(malloc(size));
    if (!copy)
        return;
    memcpy(copy, data, size);
    SceneRecord &r = ts.record;
    // The reader receives the record with the buffer and this model's counts already in place.
    r.values = ts.values;
    r.text_count = text_count();
    r.value_count = model_desc->param_count;
    if (!scene_scramble) {
        free(copy);
        ui_popup_notice("WRONG SCENE FILE!", FAIL_RED, 1500);
        return;
    }
    int result = scene_file_read(copy, size, &r, model_desc->device_code, scene_scramble);
    free(copy);
    if (result == SCENE_FILE_NOT_JSON) {
        ui_popup_notice("WRONG SCENE FILE!", FAIL_RED, 1500);
        return;
    }
    if (result == SCENE_FILE_WRONG_DEVICE) {
        ui_popup_notice("WRONG DEVICE CODE!", FAIL_RED, 2000);
        return;
    }
    if (result != SCENE_FILE_OK) {
        ui_popup_notice("IMPORT FAIL!", FAIL_RED, 2000);
        return;
    }
    if (!r.marker)
        scene_values_sanitize(r.values, r.value_count, &model_desc->scene_sanitize);
    // The check word comes last: sanitizing may change values, and a word altered after this would
    // no longer match it.
    import_check_word();

    ImportState &m = ts.imp;
    m.state = 1;
    m.acked = false;
    // Slots count from 0 and the messages from 1, so slot 0 is sent as scene 1.
    m.scene = uint8_t(scene_selected_slot() + 1);  // the file's own number is not used
    m.block_start = 0;
    m.block_count = SCENE_BLOCK_VALUES;
    m.text_index = 0;
    char text[48];
    snprintf(text, sizeof text, "IMPORT TO SCENE %d...", m.scene);
    busy_overlay_show(text);
    // Renewed before the timer exists; a time left from an earlier import would make the first
    // tick give up.
    m.last_progress = now_ms();
    import_send();
    if (!m.timer)
        m.timer = lv_timer_create(import_timer_cb, 10, nullptr);
}

void scene_import_ack_cb(uint32_t kind, const uint8_t *p, size_t n)
{
    // Indexed by state, so the order must follow states 1 to 4; entry 0 is never compared.
    static const uint32_t kind_of_state[5] = {0, MSG_SCENE_IMPORT_VALUES, MSG_SCENE_IMPORT_TEXT,
                                              MSG_SCENE_IMPORT_NAME, MSG_SCENE_IMPORT_FINISH};
    ImportState &m = ts.imp;
    // Acknowledgements carry only [scene]: the kind must fit the state.
    if (m.state >= 1 && m.state <= 4 && kind == kind_of_state[m.state] && n >= 1 && p[0] == m.scene)
        m.acked = true;
}

void scene_transfer_stall_check(void)
{
    // Applies the same limit to both directions; an import normally ends sooner, by the shorter
    // limit of its own timer.
    uint32_t now = now_ms();
    if (ts.exp.state != 0 && now - ts.exp.last_progress > SCENE_STALL_MS)
        export_fail_stalled();
    if (ts.imp.state != 0 && now - ts.imp.last_progress > SCENE_STALL_MS) {
        scene_line("cena: IMPORT parado no passo %d, desiste\n", ts.imp.state);
        import_end(false);
    }
}

void scene_transfer_reset(void)
{
    // The timers go first, because the memset wipes the handles needed to delete them. It also
    // clears the freed values pointer, so the next transfer allocates a new buffer.
    export_timer_stop();
    if (ts.imp.timer)
        lv_timer_del(ts.imp.timer);
    free(ts.values);
    memset(&ts, 0, sizeof ts);
}
