// The SCENE page on the test clock: what it sends and when, what it shows,
// and what the console's answers do. Replies are handed to the registry as
// the dispatcher would.
#include "tests/screens/scene_fixture.h"

#include "link/frame.h"
#include "link/link.h"
#include "link/names.h"
#include "link/reply.h"
#include "model/hooks.h"
#include "model/model.h"
#include "model/param.h"
#include "screens/setup/scene_file.h"
#include "ui/ui_popup.h"
#include "ui/ui_text_entry.h"

namespace {

using scene_fx::click;
using scene_fx::has_line;
using scene_fx::shown;

// One message that left through the transport: the tick at which it went out, its kind byte and
// its payload without the framing. The ticks let tests measure gaps between sends.
struct Sent {
    uint32_t at;
    uint8_t kind;
    std::vector<uint8_t> payload;
};
// Grows until something clears it, so a count taken from it covers only the time since the last
// clear. Tests clear it after `build()` when the messages that building sends must not be counted.
std::vector<Sent> sent;

// Stands in for the network behind the link. The kind is the third byte of a frame, the payload
// starts at the fourth, and two trailing bytes are dropped: a frame of 8 bytes gives 3 payload
// bytes.
int capture(void *, uint32_t, uint16_t, const uint8_t *b, size_t n)
{
    // Five bytes is a frame with an empty payload. Anything shorter would put the end of the
    // payload range before its start.
    if (n >= 5)
        sent.push_back({lv_tick_get(), b[2], std::vector<uint8_t>(b + 3, b + n - 2)});
    return 0;
}

// Copies the matching messages in sending order, so the result stays valid when `sent` is cleared
// or grows afterwards.
std::vector<Sent> of_kind(uint8_t kind)
{
    std::vector<Sent> v;
    for (const Sent &s : sent)
        if (s.kind == kind)
            v.push_back(s);
    return v;
}

// Delivers a console answer synchronously: the handlers have run by the time this returns, without
// the clock moving.
void reply(uint8_t kind, const std::vector<uint8_t> &p)
{
    // A name is stored before the handlers run, so that they find the new text in `scene_names`.
    // Byte 0 counts slots from 1 and the array from 0; a slot out of range or an empty payload
    // stores nothing but is still dispatched.
    if (kind == MSG_SCENE_NAME && !p.empty() && p[0] >= 1 && p[0] <= SCENE_NAME_SLOTS)
        name_slot_store(&scene_names[p[0] - 1], p.data() + 1, p.size() - 1);
    reply_handlers_dispatch(kind, p.data(), p.size());
}

void reply_text(uint8_t kind, const std::string &t)
{
    reply(kind, std::vector<uint8_t>(t.begin(), t.end()));
}

// The menu's content rectangle on a 1600 x 1000 display.
const lv_coord_t PX = 228, PY = 60, PW = 1364, PH = 932;
// Button centres (right panel at x 1280, y 156).
const lv_coord_t BX = 1420;
// Panel top, plus the row's offset in the panel, plus 30 to reach the middle of the button.
// ROW_CALL gives 156 + 52 + 30 = 238 and ROW_LOCK gives 156 + 452 + 30 = 638.
lv_coord_t button_y(int row) { return lv_coord_t(156 + (const int[]){52, 124, 196, 288, 360, 452}[row] + 30); }
// These values index the offsets in `button_y()`, so both lists must keep the same order and
// length.
enum { ROW_CALL, ROW_SAVE, ROW_RENAME, ROW_IMPORT, ROW_EXPORT, ROW_LOCK };
// Slot i's centre: 57 px boxes 6 px apart from y 208 (the last two are 58).
lv_coord_t slot_y(int i) { return lv_coord_t(208 + 63 * i + 28); }

// Each test starts with a connected link, empty names and no transaction running. Tests call
// `build()` themselves, because several of them must set up names, parameters or the model before
// the page exists.
class ScenePage : public ::testing::Test {
protected:
    void SetUp() override
    {
        tk::start(1600, 1000);
        sent.clear();
        scene_fx::lines().clear();
        memset(scene_names, 0, sizeof scene_names);
        param_store_reset();
        scene_state_reset();
        scene_line_sink = scene_fx::catch_line;
        link_reset();
        // Static, so that the transport outlives this call; the link uses it throughout the test.
        static const LinkTransport t = {nullptr, capture};
        link_transport_set(&t);
        link_console_set(0x7F000002, 8086);
        link_state_set(LINK_CONNECTED);
        // Kept because a test may point `model_desc` at a descriptor on its own stack.
        // `TearDown()` puts the saved one back even when a failed ASSERT leaves the test early.
        saved_model = model_desc;
    }
    void TearDown() override
    {
        text_entry_abort();
        reply_handlers_clear();
        if (page)
            lv_obj_del(page);
        scene_state_reset();
        busy_overlay_close();
        // Runs the clock past the longest popup time checked here, 2000 ms, while LVGL is still
        // up, so that pending timers end before `tk::stop()`.
        tk::advance(2100);
        model_desc = saved_model;
        link_reset();
        tk::stop();
    }
    // Replaces the page the way a finished read-out does. The old page and its handlers go first,
    // so that answers reach only the new page and the handler count stays that of a single page.
    // Scene state is left alone, which lets tests carry a transaction across a rebuild.
    void build()
    {
        if (page)
            lv_obj_del(page);
        reply_handlers_clear();
        page = lv_obj_create(lv_scr_act());
        lv_obj_set_size(page, 1600, 1000);
        lv_obj_clear_flag(page, LV_OBJ_FLAG_SCROLLABLE);
        scene_page_build(page, PX, PY, PW, PH);
        tk::refresh();
    }
    void press(int row) { click(BX, button_y(row)); }
    // Slots count from 0 here and from 1 in messages and on screen: `select(2)` makes CALL send 3
    // and show "SCENE 3".
    void select(int slot) { click(600, slot_y(slot)); }

    // Null when there is no page. A test that deletes the page must also set this to null, or
    // `build()` or `TearDown()` would delete it a second time.
    lv_obj_t *page = nullptr;
    const ModelDescriptor *saved_model = nullptr;
};

TEST_F(ScenePage, DisplayNamesAreShownWholeOrEmpty)
{
    auto desk = [](int index, const std::string &bytes) {
        name_slot_store(&scene_names[index], reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    };
    // A name that breaks a rule is shown as empty, not repaired or shortened. The last row passes
    // its length of 5 explicitly, because a string built from the bare literal would already stop
    // at the inner NUL and test nothing.
    struct Row {
        const char *what;
        std::string bytes;
        std::string shown;
    } rows[] = {
        {"32 bytes, no NUL", std::string(32, 'A'), std::string(32, 'A')},
        {"a 0x1F anywhere", "Intro\x1f", ""},
        {"ends inside a three-byte character", "Fim \xE2\x82", ""},
        {"a lone continuation byte", "a\x80", ""},
        {"UTF-8 whole", "Ação \xE2\x82\xAC", "Ação \xE2\x82\xAC"},
        {"cut at a NUL inside", std::string("AB\0CD", 5), "AB"},
    };
    // Reuses slot 0 for every row, so this also shows that a new name replaces the cached result
    // of the one before.
    for (const Row &row : rows) {
        desk(0, row.bytes);
        char buf[48];
        scene_name_cache_get(buf, sizeof buf, 0);
        EXPECT_EQ(std::string(buf), row.shown) << row.what;
    }
    desk(1, std::string(32, 'B'));
    // A name of 32 bytes needs 33 with its terminator. The result is empty rather than the first
    // 31 bytes.
    char small[32];
    scene_name_cache_get(small, sizeof small, 1);
    EXPECT_STREQ(small, "") << "not shorter than the buffer";

    // The page shows the desk's names; a rename shows the local one until
    // the poll after an import reads the desk's again.
    desk(2, "Desk three");
    build();
    EXPECT_NE(shown("Desk three"), nullptr);
    set_scene_name("Local", 2);
    EXPECT_NE(shown("Local"), nullptr);
    // The answers come in slot order, 1 and 2 before 3, and the one for slot 3 is what replaces
    // the local name at index 2.
    scene_names_poll_start();
    reply(MSG_SCENE_NAME, {1, 'x'});
    reply(MSG_SCENE_NAME, {2, 'y'});
    reply(MSG_SCENE_NAME, {3, 'N', 'e', 'w'});
    EXPECT_NE(shown("New"), nullptr);
    EXPECT_EQ(shown("Local"), nullptr);
}

TEST_F(ScenePage, CallToASilentConsole)
{
    build();
    select(2);
    sent.clear();
    press(ROW_CALL);
    std::vector<Sent> calls = of_kind(MSG_READOUT_RESTART);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].payload, std::vector<uint8_t>{3});
    uint32_t t0 = calls[0].at;
    EXPECT_TRUE(has_line("cena: CALL cena 3"));

    // Advances to a time counted from the first send, so that small delays don't add up over the
    // test. Times must be given in rising order: a target already past would wrap to a huge
    // unsigned step.
    auto until = [&](uint32_t ms) { tk::advance(t0 + ms - lv_tick_get()); };
    // The overlay is due at about 500 ms and the failure at about 5000. Each is checked shortly
    // before and shortly after, which pins the time without depending on the exact timer tick.
    until(450);
    EXPECT_EQ(busy_overlay_layer(), nullptr);
    until(560);
    ASSERT_NE(shown("CALLING SCENE 3..."), nullptr);
    until(4950);
    EXPECT_EQ(shown("CALL FAIL!"), nullptr);
    until(5060);
    lv_obj_t *fail = shown("CALL FAIL!");
    ASSERT_NE(fail, nullptr);
    EXPECT_EQ(lv_obj_get_style_text_color(fail, 0).full, tk::rgb(0xE5484D)) << "red of the theme";
    // Two sends, because only those at 0 and 3300 ms come before the 5 s limit; the one at 6600 ms
    // is still ahead.
    EXPECT_TRUE(has_line("cena: CALL sem resposta em 5 s (2 envios)"));
    until(5950);
    EXPECT_NE(busy_overlay_layer(), nullptr);
    until(6060);
    EXPECT_EQ(busy_overlay_layer(), nullptr) << "closed 1 s after the failure";
    until(7000);
    calls = of_kind(MSG_READOUT_RESTART);
    ASSERT_EQ(calls.size(), 3u) << "the third send still follows";
    EXPECT_NEAR(double(calls[1].at - t0), 3300, 10);
    EXPECT_NEAR(double(calls[2].at - t0), 6600, 10);
    // With the same spacing a fourth send would fall at 9900 ms, so waiting until 12000 shows that
    // three is the limit.
    until(12000);
    EXPECT_EQ(of_kind(MSG_READOUT_RESTART).size(), 3u);
}

// Popup and name requests are checked apart because they can differ: a matching answer at 5500 ms
// is too late for the success popup but still starts the requests, while one after the third send
// at 6600 ms does nothing.
TEST_F(ScenePage, Acknowledgements)
{
    struct Row {
        const char *what;
        uint32_t after_ms;            // when the answer comes
        std::vector<uint8_t> payload;
        bool success_popup;
        bool names_requested;
    } rows[] = {
        {"matching", 200, {3}, true, true},
        {"another scene", 200, {4}, false, false},
        {"scene 0", 200, {0}, false, false},
        {"after the failure, before the third send", 5500, {3}, false, true},
        {"after the third send", 6800, {3}, false, false},
    };
    for (const Row &row : rows) {
        build();
        select(2);
        sent.clear();
        scene_fx::lines().clear();
        press(ROW_CALL);
        uint32_t t0 = of_kind(MSG_READOUT_RESTART).at(0).at;
        tk::advance(t0 + row.after_ms - lv_tick_get());
        // Serves as the predecessor of request 0 in the gap check, so even the first name request
        // must wait 32 ms after the answer.
        uint32_t acked_at = lv_tick_get();
        reply(MSG_READOUT_RESTART, row.payload);
        tk::advance(300);
        EXPECT_EQ(shown("CALL SUCCESS!") != nullptr, row.success_popup) << row.what;
        // Long enough for the 60 requests, which need at least 60 x 32 = 1920 ms, and for an
        // unanswered call to use up its resends before the next row begins.
        tk::advance(8000);
        std::vector<Sent> names = of_kind(MSG_CHANNEL_NAME);
        std::vector<Sent> queries = of_kind(MSG_TEXT_QUERY);
        if (row.names_requested) {
            ASSERT_EQ(names.size(), 60u) << row.what;
            for (size_t i = 0; i < names.size(); i++) {
                EXPECT_EQ(names[i].payload, std::vector<uint8_t>{uint8_t(i)}) << row.what;
                uint32_t prev = i ? names[i - 1].at : acked_at;
                EXPECT_GE(names[i].at - prev, 32u) << row.what << " request " << i;
            }
            ASSERT_EQ(queries.size(), 2u) << row.what;
            EXPECT_EQ(std::string(queries[0].payload.begin(), queries[0].payload.end()), "DEVNAME=");
            EXPECT_EQ(std::string(queries[1].payload.begin(), queries[1].payload.end()),
                      "CMD=SCENEKEYLOCK\nSCENEKEYLOCK=\n");
            EXPECT_TRUE(has_line("call scene 3 success!")) << row.what;
        } else {
            EXPECT_TRUE(names.empty()) << row.what;
            EXPECT_TRUE(queries.empty()) << row.what;
        }
    }

    // The answer restarts the read-out, which can end and rebuild the page
    // before the next progress tick: the success is still reported.
    build();
    scene_fx::lines().clear();
    press(ROW_CALL);
    // No clock step between the answer and the rebuild: the page that sent the CALL is gone before
    // any progress timer can run.
    reply(MSG_READOUT_RESTART, {3});
    build();
    EXPECT_NE(shown("CALL SUCCESS!"), nullptr);
    EXPECT_TRUE(has_line("cena: CALL confirmado"));
    tk::advance(2000);

    // SAVE takes any answer of its kind.
    build();
    sent.clear();
    press(ROW_SAVE);
    EXPECT_EQ(of_kind(MSG_SCENE_SAVE).at(0).payload, std::vector<uint8_t>{3}) << "the called slot is remembered";
    // The empty payload names no scene, and still counts as the confirmation. A CALL, by contrast,
    // needs the matching scene number.
    reply(MSG_SCENE_SAVE, {});
    tk::advance(200);
    EXPECT_NE(shown("SAVE SUCCESS!"), nullptr);
    EXPECT_TRUE(has_line("save scene success!"));
    EXPECT_TRUE(has_line("cena: SAVE confirmado"));
    tk::advance(8000);
    EXPECT_EQ(of_kind(MSG_SCENE_SAVE).size(), 1u) << "no resend after the answer";
}

TEST_F(ScenePage, OneTransactionAtATime)
{
    build();
    press(ROW_CALL);
    // CALL is among the refused buttons too: pressing it again must neither restart the running
    // call nor send a second request, hence the count of one below.
    for (int row : {ROW_IMPORT, ROW_EXPORT, ROW_SAVE, ROW_CALL})
        press(row);
    EXPECT_TRUE(has_line("cena: IMPORT ignorado (cena 1, CALL/SAVE 1, EXPORT 0, IMPORT 0)"));
    EXPECT_TRUE(has_line("cena: EXPORT ignorado (cena 1, CALL/SAVE 1, EXPORT 0, IMPORT 0)"));
    EXPECT_TRUE(has_line("cena: SAVE ignorado"));
    EXPECT_EQ(of_kind(MSG_SCENE_EXPORT_VALUES).size(), 0u);
    EXPECT_EQ(of_kind(MSG_SCENE_SAVE).size(), 0u);
    EXPECT_EQ(of_kind(MSG_READOUT_RESTART).size(), 1u);
    press(ROW_RENAME);
    EXPECT_NE(name_color_dialog_layer(), nullptr) << "RENAME is not blocked";
    EXPECT_NE(shown("SCENE 1 NAME"), nullptr);
    EXPECT_EQ(shown("COLOR"), nullptr) << "no colour row";
    text_entry_abort();

    // Leaving the page stops every resend and takes the overlay away.
    tk::advance(600);
    ASSERT_NE(busy_overlay_layer(), nullptr);
    lv_obj_del(page);
    page = nullptr;
    EXPECT_EQ(busy_overlay_layer(), nullptr);
    // Covers both moments when a live call would resend, 3300 and 6600 ms.
    tk::advance(8000);
    EXPECT_EQ(of_kind(MSG_READOUT_RESTART).size(), 1u);
    EXPECT_EQ(scene_call_save_kind(), 0);
}

// The page keeps the called slot for 10 s and then follows the console's current-scene word. With
// word 5, the slot stays 2 at 9900 ms and becomes 4 at 10100 ms. Words 0 and 13 match no slot and
// leave the selection alone, however old the call is.
TEST_F(ScenePage, RememberedSlot)
{
    struct Row {
        uint16_t current;     // the console's current-scene word
        uint32_t since_call;  // ms between the CALL and the build
        int selected;
    } rows[] = {{0, 20000, 2}, {13, 20000, 2}, {5, 2000, 2}, {5, 9900, 2}, {5, 10100, 4}};
    for (const Row &row : rows) {
        scene_state_reset();
        scene_line_sink = scene_fx::catch_line;
        // Clears the word left by the previous row, so that the first build does not start from
        // that row's scene.
        param_store_value(3007, 0);
        build();
        select(2);
        press(ROW_CALL);
        reply(MSG_READOUT_RESTART, {3});
        uint32_t called = lv_tick_get() - 80;  // the press came at the release, 40 ms back
        tk::advance(called + row.since_call - lv_tick_get());
        param_store_value(3007, row.current);
        build();
        EXPECT_EQ(scene_selected_slot(), row.selected) << row.current << " after " << row.since_call;
    }
}

TEST_F(ScenePage, RenameCutsAtACharacterAndRepliesStoreTheName)
{
    build();
    select(4);
    press(ROW_RENAME);
    ASSERT_NE(name_color_dialog_layer(), nullptr);
    EXPECT_NE(shown("SCENE 5 NAME"), nullptr);
    std::string eleven;
    for (int i = 0; i < 11; i++)
        eleven += "\xE2\x82\xAC";  // 33 bytes
    sent.clear();
    // The eleventh character is dropped whole: 33 bytes become 30, never 31 or 32, which would end
    // inside a character.
    text_entry_complete(eleven.c_str());
    std::vector<Sent> renames = of_kind(MSG_SCENE_SET_NAME);
    ASSERT_EQ(renames.size(), 1u);
    EXPECT_EQ(renames[0].payload.size(), 31u) << "slot byte and 30 bytes: ten whole characters";
    EXPECT_EQ(renames[0].payload[0], 5);
    EXPECT_NE(shown(eleven.substr(0, 30).c_str()), nullptr);
    press(ROW_RENAME);
    ASSERT_NE(name_color_dialog_layer(), nullptr);
    // A null text is how the entry reports a cancel. `sent` was not cleared, so the count must
    // still be the one from the first rename.
    text_entry_complete(nullptr);
    EXPECT_EQ(of_kind(MSG_SCENE_SET_NAME).size(), 1u) << "cancel sends nothing";

    // The slot byte is a literal of its own because a hex escape takes every hex digit that
    // follows: written together, the F of "From" would join it and give 0x5F.
    reply_text(MSG_SCENE_SET_NAME, std::string("\x05") + "From desk");
    EXPECT_NE(shown("From desk"), nullptr);
    // Slot 13 does not exist, and the empty payload after it has no slot byte at all. Both must be
    // ignored.
    reply_text(MSG_SCENE_SET_NAME, std::string("\x0D") + "Nobody");
    reply(MSG_SCENE_SET_NAME, {});
    EXPECT_EQ(shown("Nobody"), nullptr);
}

TEST_F(ScenePage, SceneKeyLockAndHandlers)
{
    // A copy on the stack, so `model_desc` must leave it before the test returns.
    ModelDescriptor with_lock = *model_desc;
    with_lock.scene_flag = 1;
    model_desc = &with_lock;
    build();
    EXPECT_EQ(reply_handler_count(), 13) << "with the menu's two, 15 of 16";
    std::vector<Sent> q = of_kind(MSG_TEXT_QUERY);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].payload.size(), 31u);
    lv_obj_t *lock = shown("LOCK MIX1-6");
    ASSERT_NE(lock, nullptr);
    lv_obj_t *button = lv_obj_get_parent(lock);

    // The rows build on each other, since an ignored reply keeps the state before it. The command
    // without RESULT=OK leaves the lock on from row one, and the last two leave it off after the
    // accepted OFF.
    struct Row {
        uint8_t kind;
        const char *text;
        bool on;
    } rows[] = {
        {MSG_TEXT_QUERY, "CMD=SCENEKEYLOCK\nSCENEKEYLOCK=ON", true},
        {MSG_TEXT_COMMAND, "CMD=SCENEKEYLOCK\nSCENEKEYLOCK=OFF", true},  // a command reply needs RESULT=OK
        {MSG_TEXT_COMMAND, "CMD=SCENEKEYLOCK\nSCENEKEYLOCK=OFF\nRESULT=OK", false},
        {MSG_TEXT_QUERY, "CMD=OTHER\nSCENEKEYLOCK=ON", false},
        {MSG_TEXT_QUERY, "CMD=SCENEKEYLOCK\nSCENEKEYLOCK=ONX", false},
    };
    for (const Row &row : rows) {
        reply_text(row.kind, row.text);
        EXPECT_EQ(scene_keylock_on(), row.on) << row.text;
        EXPECT_EQ(lv_obj_get_style_bg_color(button, 0).full, row.on ? 0xE249 : 0x31C8) << row.text;
    }
    sent.clear();
    // The lock is off at this point, so the button asks for the opposite, ON.
    press(ROW_LOCK);
    std::vector<Sent> c = of_kind(MSG_TEXT_COMMAND);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(std::string(c[0].payload.begin(), c[0].payload.end()), "CMD=SCENEKEYLOCK\nSCENEKEYLOCK=ON");
    EXPECT_FALSE(scene_keylock_on()) << "only the console's reply changes it";

    model_desc = saved_model;
    build();
    EXPECT_EQ(shown("LOCK MIX1-6"), nullptr);
    reply_text(MSG_TEXT_QUERY, "CMD=SCENEKEYLOCK\nSCENEKEYLOCK=ON");
    EXPECT_TRUE(scene_keylock_on()) << "the query still works without the button";
}

TEST_F(ScenePage, StalledExportGivesUpOnItsOwnAlsoWithThePageGone)
{
    build();
    press(ROW_EXPORT);
    ASSERT_NE(shown("EXPORT FROM SCENE 1..."), nullptr);
    // Unlike a CALL, an export survives the deletion of its page, so its timeout and popup must
    // not depend on any object of the page.
    lv_obj_del(page);  // the screen changes: no reply can arrive any more
    page = nullptr;
    tk::advance(4900);
    EXPECT_EQ(shown("EXPORT SCENE FAIL!"), nullptr);
    tk::advance(200);
    EXPECT_NE(shown("EXPORT SCENE FAIL!"), nullptr);
    EXPECT_TRUE(has_line("cena: EXPORT parado no passo 1, desiste"));
    EXPECT_EQ(scene_export_state(), 0);
    std::vector<Sent> req = of_kind(MSG_SCENE_EXPORT_VALUES);
    // At the longest allowed gap, 112 ms, 5 s hold 5000 / 112, or 44 whole intervals.
    ASSERT_GE(req.size(), 44u);
    // Starts at 1 because each gap is measured against the request before. The payload stays the
    // same, as an export without answers never moves past its first block.
    for (size_t i = 1; i < req.size(); i++) {
        EXPECT_EQ(req[i].payload, (std::vector<uint8_t>{1, 60, 0, 0}));
        EXPECT_GE(req[i].at - req[i - 1].at, 101u);
        EXPECT_LE(req[i].at - req[i - 1].at, 112u) << "checked by a 10 ms timer";
    }
    tk::advance(1600);
    EXPECT_EQ(busy_overlay_layer(), nullptr) << "overlay closed 1500 ms after";
    size_t sends = of_kind(MSG_SCENE_EXPORT_VALUES).size();
    tk::advance(1000);
    EXPECT_EQ(of_kind(MSG_SCENE_EXPORT_VALUES).size(), sends);
}

// A whole scene file for the model, scrambled, from a record the test fills.
std::vector<uint8_t> scene_file_of(std::vector<uint16_t> &values, uint8_t marker, uint8_t device = 54)
{
    static SceneRecord rec;
    // The record is static and keeps its contents between calls; without this, data from the
    // previous file could carry over.
    memset(&rec, 0, sizeof rec);
    rec.scene = 9;
    strcpy(rec.name, "From file");
    strcpy(rec.texts[0], "Kick");
    rec.values = values.data();
    rec.value_count = int32_t(values.size());
    rec.text_count = 60;
    rec.marker = marker;
    std::vector<uint8_t> buf(values.size() * 8 + 60 * 226 + 512);
    int n = scene_file_write(buf.data(), buf.size(), &rec, device, scene_scramble_table);
    buf.resize(size_t(n > 0 ? n : 0));
    return buf;
}

TEST_F(ScenePage, ImportRefusalsUploadNothing)
{
    build();
    std::vector<uint16_t> values(3630, 1000);
    std::vector<uint8_t> good = scene_file_of(values, 1);
    std::vector<uint8_t> not_json(good.begin(), good.begin() + 40);
    // 0x37 is 55, one off the device code 54 that the other files carry.
    std::vector<uint8_t> other_device = scene_file_of(values, 1, 0x37);
    std::vector<uint8_t> bad_magic = good;
    bad_magic[good.size() - 20] ^= 0x01;  // a digit of the data check word, or near it
    struct Row {
        const char *what;
        std::vector<uint8_t> bytes;
        const char *popup;
        uint32_t ms;
    } rows[] = {
        {"cut short", not_json, "WRONG SCENE FILE!", 1500},
        {"another device", other_device, "WRONG DEVICE CODE!", 2000},
        {"one byte changed", bad_magic, "IMPORT FAIL!", 2000},
    };
    for (const Row &row : rows) {
        sent.clear();
        scene_import_file_cb(row.bytes.data(), row.bytes.size(), nullptr);
        lv_obj_t *p = shown(row.popup);
        EXPECT_NE(p, nullptr) << row.what;
        EXPECT_EQ(scene_import_state(), 0) << row.what;
        tk::advance(row.ms - 100);
        // Compares the object and not just the text, so a popup that was closed and opened again
        // would not pass.
        EXPECT_EQ(shown(row.popup), p) << row.what << ": still shown";
        tk::advance(200);
        EXPECT_EQ(shown(row.popup), nullptr) << row.what << ": gone after " << row.ms;
        EXPECT_TRUE(sent.empty()) << row.what;
    }
}

TEST_F(ScenePage, ImportWithoutTheMarkerIsRepairedAndGetsItsCheckWord)
{
    build();
    select(6);
    // Each word holds its own index, so a block uploaded to the wrong place would show up as a
    // wrong value.
    std::vector<uint16_t> values(3630);
    for (size_t i = 0; i < values.size(); i++)
        values[i] = uint16_t(i);
    values[64 + 4] = 2;        // channel 1 level: 2 becomes 6
    values[3629] = 0x1234;     // whatever the file holds here
    std::vector<uint8_t> file = scene_file_of(values, 0);
    sent.clear();
    scene_import_file_cb(file.data(), file.size(), nullptr);
    ASSERT_EQ(scene_import_state(), 1);
    EXPECT_NE(shown("IMPORT TO SCENE 7..."), nullptr) << "the selected slot, not the file's";

    // Acknowledge every step; collect the uploaded words.
    std::vector<uint16_t> up(3660, 0xFFFF);
    // Only the newest message is answered. `sent` is cleared before the reply, so that whatever
    // the reply triggers is kept for the next round. The guard bounds the loop if the upload
    // stalls, and rounds that only wait 10 ms count too.
    for (int guard = 0; guard < 200 && scene_import_state() != 0; guard++) {
        if (sent.empty()) {
            tk::advance(10);
            continue;
        }
        Sent s = sent.back();
        sent.clear();
        // Byte 1 is the number of words, bytes 2 and 3 the index of the first, and the words
        // follow high byte first. A payload starting 7, 60, 0, 60 would fill `up[60]` to
        // `up[119]`.
        if (s.kind == MSG_SCENE_IMPORT_VALUES)
            for (int i = 0; i < s.payload[1]; i++)
                up[size_t((s.payload[2] << 8 | s.payload[3]) + i)] = uint16_t(s.payload[4 + 2 * i] << 8 | s.payload[5 + 2 * i]);
        ASSERT_EQ(s.payload[0], 7);
        reply(s.kind, {7});
        tk::advance(15);
        if (s.kind == MSG_SCENE_IMPORT_NAME)
            tk::advance(520);  // the commit poll
    }
    EXPECT_NE(shown("IMPORT SCENE SUCCESS!"), nullptr);
    EXPECT_EQ(of_kind(MSG_SCENE_NAME).size(), 1u) << "the name poll starts";
    EXPECT_EQ(up[64 + 4], 6);
    std::vector<uint8_t> bytes;
    // The check word covers the 3629 words before it, 7258 bytes, each word low byte first, the
    // reverse of the order in the messages. It is computed over the uploaded words, so it includes
    // the repaired level.
    for (int i = 0; i < 3629; i++) {
        bytes.push_back(uint8_t(up[size_t(i)]));
        bytes.push_back(uint8_t(up[size_t(i)] >> 8));
    }
    EXPECT_EQ(up[3629], crc16_modbus(bytes.data(), bytes.size()));
    EXPECT_EQ(std::vector<uint16_t>(up.begin() + 3630, up.end()), std::vector<uint16_t>(30, 0)) << "[30 at 3630] of zeros";
}

}  // namespace

namespace {

// Answers the last message sent, as the console would, until nothing is
// left to answer or the import ends.
void answer_import(int steps, uint8_t scene)
{
    for (int i = 0; i < steps && scene_import_state() != 0; i++) {
        if (sent.empty()) {
            tk::advance(10);
            continue;
        }
        Sent s = sent.back();
        sent.clear();
        if (s.kind == MSG_SCENE_IMPORT_VALUES || s.kind == MSG_SCENE_IMPORT_TEXT || s.kind == MSG_SCENE_IMPORT_NAME ||
            s.kind == MSG_SCENE_IMPORT_FINISH)
            reply(s.kind, {scene});
        tk::advance(s.kind == MSG_SCENE_IMPORT_NAME ? 535 : 15);
    }
}

}  // namespace

TEST_F(ScenePage, ImportOutlivesARebuiltPageAndGivesUpWithThePageGone)
{
    std::vector<uint16_t> values(3630, 7);
    std::vector<uint8_t> file = scene_file_of(values, 1);

    // A read-out restart rebuilds the page mid-upload: the upload goes on
    // with the new page's handlers and ends in success.
    build();
    select(3);
    sent.clear();
    scene_import_file_cb(file.data(), file.size(), nullptr);
    ASSERT_EQ(scene_import_state(), 1);
    // Ten rounds are too few to finish, which the next check confirms before the page is rebuilt.
    answer_import(10, 4);
    ASSERT_EQ(scene_import_state(), 1);
    build();
    EXPECT_NE(shown("IMPORT TO SCENE 4..."), nullptr) << "the rebuild keeps the upload's overlay";
    answer_import(400, 4);
    EXPECT_NE(shown("IMPORT SCENE SUCCESS!"), nullptr);
    // Lets the success popup and the remaining timers run out, so that the second import starts
    // from a quiet screen.
    tk::advance(2100);

    // The page goes (its handlers with it): no answer can come, the upload
    // gives up after 3 s, takes its overlay and sends nothing more.
    sent.clear();
    scene_import_file_cb(file.data(), file.size(), nullptr);
    ASSERT_EQ(scene_import_state(), 1);
    lv_obj_del(page);
    page = nullptr;
    reply_handlers_clear();
    // With the handlers cleared, this otherwise valid answer reaches nobody and must not extend
    // the 3 s limit.
    reply(MSG_SCENE_IMPORT_VALUES, {4});
    tk::advance(2900);
    EXPECT_EQ(scene_import_state(), 1);
    tk::advance(200);
    EXPECT_EQ(scene_import_state(), 0);
    EXPECT_NE(shown("IMPORT SCENE FAIL!"), nullptr);
    EXPECT_EQ(busy_overlay_layer(), nullptr);
    // The count is taken after giving up, since the upload may send before that; from here on it
    // must not grow.
    size_t after = sent.size();
    tk::advance(3000);
    EXPECT_EQ(sent.size(), after);
    EXPECT_TRUE(of_kind(MSG_SCENE_NAME).empty()) << "no name poll without a success";
}
