// The media state without the page: statuses and modes, the hold-off, the
// watchdog, the claim, the commands, and the USB scan against a small drive
// that answers like the console.
#include <gtest/gtest.h>

#include "model/model.h"
#include "platform/utf8.h"
#include "tests/screens/media_fixture.h"

using namespace mfx;

namespace {

class MediaState_ : public MediaTest {};

TEST_F(MediaState_, StatusPicksModeAndFields)
{
    // Device 10 changes the mode only while it plays, but devices 5 and 6 do so even when stopped.
    // Device 0 falls back to mode 0.
    media.page_open = true;
    const struct {
        uint8_t device, state;
        int before, after;
    } cases[] = {
        {10, 2, 0, 4},  // a playing S/PDIF device is the coaxial tab on this model
        {10, 1, 0, 0},  // stopped: the mode stays
        {10, 1, 2, 2},
        {5, 1, 0, 1},
        {6, 1, 0, 2},
        {2, 2, 3, 0},
        {0, 1, 1, 0},
    };
    int rebuilds = 0;
    // The rebuild lambda captures nothing, so it reaches the local counter through a static
    // pointer, which needs no capture.
    static int *counter;
    counter = &rebuilds;
    media_view.rebuild = [] { (*counter)++; };
    for (const auto &c : cases) {
        media.mode = c.before;
        // No case uses device 99, so every status below brings a device that differs from the
        // stored one.
        media.play_device = 99;
        rebuilds = 0;
        apply(status(2, c.device, c.state));
        EXPECT_EQ(media.mode, c.after) << int(c.device) << "/" << int(c.state);
        // A rebuild is due once per mode change. A status that leaves the mode alone must not
        // rebuild the page.
        EXPECT_EQ(rebuilds, c.before != c.after ? 1 : 0);
    }

    // Byte orders: the track fields little-endian, the file id big-endian.
    apply(status(2, 2, 1, 0x0102, 0x0304, 7, 8, 0x58));
    EXPECT_EQ(media.track_count, 0x0102);
    EXPECT_EQ(media.track_number, 0x0304);
    EXPECT_EQ(media.time.elapsed_min, 7);
    EXPECT_EQ(media.time.elapsed_sec, 8);
    // The last argument, 0x58, carries two things: its upper four bits are file type 5, and the
    // rest sets repeat-one.
    EXPECT_EQ(media.file_type, 5);
    EXPECT_TRUE(media.repeat_one);
    // In the 0x80 form, byte 1 is the elapsed seconds, bytes 2 and 3 are the total time, and bytes
    // 4 to 7 are the file id.
    apply({0x80, 9, 3, 30, 0x11, 0x22, 0x33, 0x44, 0, 0, 0, 0});
    EXPECT_EQ(media.playing_file_id, 0x11223344u);
    EXPECT_EQ(media.time.elapsed_sec, 9);
    EXPECT_EQ(media.time.total_min, 3);
    EXPECT_EQ(media.time.total_sec, 30);

    // Other lengths change nothing.
    Bytes s = status(2, 6, 2);
    // Only 12-byte messages count. The status names device 6, so accepting one of these lengths
    // would show as a play_device other than 2.
    for (size_t len : {size_t(11), size_t(13)}) {
        Bytes p = s;
        p.resize(len, 0);
        media_status_apply(p.data(), p.size());
        EXPECT_EQ(media.play_device, 2) << len;
    }

    // Bluetooth: byte 10 = 0 connected, byte 11 = 0 playing.
    apply(status(2, 6, 1, 0, 0, 0, 0, 0));
    EXPECT_TRUE(media.bt_connected);
    EXPECT_TRUE(media.bt_playing);
    apply(status(2, 6, 1, 0, 0, 0, 0, 1));
    EXPECT_FALSE(media.bt_playing);
}

TEST_F(MediaState_, ListingFormFeedsTheStream)
{
    // n above 10 takes 10; a message that would overflow goes whole.
    Bytes p(12, 0x55);
    // In the 0x82 form, byte 1 says how many of the ten bytes after it are listing data.
    p[0] = 0x82;
    p[1] = 12;
    apply(p);
    EXPECT_EQ(usb.stream.len, 10u);
    usb.stream.len = 1020;
    p[1] = 10;
    apply(p);
    EXPECT_EQ(usb.stream.len, 1020u);
    // 1020 + 4 fills the stream to exactly 1024 and is accepted, while 1020 + 10 was dropped
    // without storing a part of it.
    p[1] = 4;
    apply(p);
    EXPECT_EQ(usb.stream.len, 1024u);
}

TEST_F(MediaState_, HoldOffKeepsTheChosenTab)
{
    media.page_open = true;
    apply(status(2, 2, 2));
    media_source_select(MEDIA_MODE_BLUETOOTH);
    EXPECT_EQ(cap().sent.back(), (Bytes{0x00, 0x00, 0xC7}));
    // The hold-off is tested on both sides of 3000 ms. At 2999 the player's status must not pull
    // the tab back, and at 3001 it does.
    cap().now += 2999;
    apply(status(2, 2, 2));
    EXPECT_EQ(media.mode, MEDIA_MODE_BLUETOOTH) << "inside the hold-off";
    cap().now += 2;
    apply(status(2, 2, 2));
    EXPECT_EQ(media.mode, MEDIA_MODE_PLAYER) << "after it";
}

TEST_F(MediaState_, EnteringSendsTheSourceForms)
{
    // Without a drive the first message is the one the Bluetooth tab sends, and with a drive it is
    // 0xA8. With the page already open, only one message goes out.
    const struct {
        bool drive, open;
        std::vector<Bytes> sent;
    } cases[] = {
        {false, false, {{0, 0, 0xC7}, {0, 0, 0xA8}}},
        {true, false, {{0, 0, 0xA8}, {0, 0, 0xA8}}},
        {true, true, {{0, 0, 0xA8}}},
    };
    for (const auto &c : cases) {
        // The reset clears the play device. A known device would make media_enter send nothing, as
        // the last part of this test shows.
        media_logic_reset();
        cap().sent.clear();
        media.drive_present = c.drive;
        media.page_open = c.open;
        media_enter();
        EXPECT_EQ(cap().sent, c.sent) << c.drive << c.open;
        EXPECT_TRUE(media.holdoff);
    }
    // A known device: the mode follows it, nothing is sent.
    media_logic_reset();
    cap().sent.clear();
    media.play_device = 5;
    media_enter();
    EXPECT_EQ(media.mode, MEDIA_MODE_RECORDER);
    EXPECT_TRUE(cap().sent.empty());
}

TEST_F(MediaState_, Commands)
{
    // The array has room for five modes, but mode 3 is left out here, so the last tab is mode 4.
    int modes[5];
    ASSERT_EQ(media_tabs(modes), 4) << "no Optical tab on this model";
    EXPECT_EQ(std::vector<int>(modes, modes + 4), (std::vector<int>{0, 1, 2, 4}));

    // The third byte of each message is the command code. The panel keys depend on the mode: three
    // presses give three codes in the player and Bluetooth modes, one in the recorder and none for
    // coax.
    const struct {
        const char *what;
        int mode;
        uint8_t play_state;
        void (*act)(void);
        std::vector<Bytes> sent;
    } cases[] = {
        {"play stopped", 0, 1, [] { media_transport_button(MEDIA_CODE_PLAY); }, {{0, 0, 0xA0}}},
        {"play while playing", 0, 2, [] { media_transport_button(MEDIA_CODE_PLAY); }, {{0, 0, 0xA1}}},
        {"coax tab", 0, 1, [] { media_source_select(MEDIA_MODE_COAX); }, {{3, 0, 0xC3}}},
        {"recorder tab", 0, 1, [] { media_source_select(MEDIA_MODE_RECORDER); }, {{0, 0, 0xC8}}},
        {"player keys", 0, 2, [] { for (int k = 0; k < 3; k++) media_panel_key_transport(k); },
         {{0, 0, 0xA4}, {0, 0, 0xA6}, {0, 0, 0xA1}}},
        {"bluetooth keys", 2, 1, [] { for (int k = 0; k < 3; k++) media_panel_key_transport(k); },
         {{0, 0, 0xA4}, {0, 0, 0xA6}, {0, 0, 0xA2}}},
        {"recorder keys", 1, 1, [] { for (int k = 0; k < 3; k++) media_panel_key_transport(k); }, {{0, 0, 0xE0}}},
        {"coax keys", 4, 1, [] { for (int k = 0; k < 3; k++) media_panel_key_transport(k); }, {}},
    };
    for (const auto &c : cases) {
        cap().sent.clear();
        media.mode = c.mode;
        media.play_state = c.play_state;
        // The busy flag is cleared in each pass, so finding it set below means that this action
        // set it.
        media.busy = false;
        c.act();
        EXPECT_EQ(cap().sent, c.sent) << c.what;
        // Choosing the coax or recorder tab (0xC3, 0xC8) is exempt from the busy check. An empty
        // list has to be ruled out first, because sent[0] would not exist.
        if (!c.sent.empty() && c.sent[0][2] != 0xC3 && c.sent[0][2] != 0xC8) {
            EXPECT_TRUE(media.busy) << c.what << ": the busy window opens";
        }
    }
}

TEST_F(MediaState_, WatchdogResetsOnce)
{
    apply(status(2, 2, 2, 3, 1));
    ASSERT_TRUE(media.drive_present);
    cap().notes.clear();
    // No status arrives after the first one, so these 205 steps of 20 ms are 4100 ms of silence.
    for (int i = 0; i < 205; i++) {  // 4.1 s
        cap().now += 20;
        media_timer_step();
    }
    EXPECT_EQ(media.play_state, PLAY_STATE_STOPPED);
    EXPECT_EQ(media.play_device, PLAY_DEVICE_NONE);
    EXPECT_FALSE(media.drive_present);
    EXPECT_EQ(cap().count_note("play device: none"), 1);
    EXPECT_EQ(cap().count_note("==== usb disk pull out ===="), 1);
    // Another 6 s of silence must not repeat the note, since the device is already reset.
    for (int i = 0; i < 300; i++) {
        cap().now += 20;
        media_timer_step();
    }
    EXPECT_EQ(cap().count_note("play device: none"), 1) << "written once";
}

TEST_F(MediaState_, Claim)
{
    const uint16_t m = model_desc->media_claim_id;
    media.page_open = true;
    // Fills the eight words below the claim id, m-5 to m-8 with low and m-1 to m-4 with high, so
    // words four apart differ exactly when the two arguments do.
    auto words = [&](uint16_t low, uint16_t high) {
        for (int k = 1; k <= 4; k++) {
            param_set_local(uint16_t(m - k - 4), low);
            param_set_local(uint16_t(m - k), high);
        }
    };
    // Differing words without bit 15 in the two check words: never claimed.
    words(0x0001, 0x0002);
    // Three runs rule out the first-run exception tested further down as the reason for staying
    // unclaimed.
    for (int i = 0; i < 3; i++) ASSERT_TRUE(media_claim_step());
    EXPECT_FALSE(media.claimed);
    // While the page is open, a step keeps this panel's own claim word at 1.
    EXPECT_EQ(param_get(m), 1);

    // With bit 15 and a difference: claimed, a running scan stops.
    Drive d;
    // A drive that never answers keeps the scan waiting, so it is still running when the claim
    // arrives.
    d.silent = true;
    drive() = &d;
    media.drive_present = true;
    media_browser_reset();
    ASSERT_TRUE(media_scan_running());
    words(0x8001, 0x8002);
    media_claim_step();
    EXPECT_TRUE(media.claimed);
    EXPECT_FALSE(media_scan_running());
    EXPECT_EQ(cap().count_note("media: in use by another client"), 1);
    // Bit 15 is still set, but the words now agree, and that alone frees the media again.
    words(0x8001, 0x8001);
    media_claim_step();
    EXPECT_FALSE(media.claimed);
    EXPECT_EQ(cap().count_note("media: free"), 1);

    // The first run never claims.
    media.claim_runs = 0;
    words(0x8001, 0x8002);
    media_claim_step();
    EXPECT_FALSE(media.claimed);

    // Leaving: the claim goes back to 0 and the timer ends.
    media.page_open = false;
    // The step returns false to end its timer, and true as long as the page is open.
    EXPECT_FALSE(media_claim_step());
    EXPECT_EQ(param_get(m), 0);
}

TEST_F(MediaState_, ClaimIdWithoutCheckWordsOnlyKeepsTheClaim)
{
    // An id of 7 or less leaves no room for the eight words below it: the
    // claim is only set, and a claimed flag is given up.
    const ModelDescriptor *saved = model_desc;
    // The eight words reach down to id - 8, which would fall below zero for 5 and for 0.
    for (uint16_t id : {uint16_t(5), uint16_t(0)}) {
        ModelDescriptor small = *saved;
        small.media_claim_id = id;
        model_desc = &small;
        cap().sent.clear();
        cap().notes.clear();
        media.page_open = true;
        media.claimed = true;
        // With several runs behind it, the step is past the first-run exception, so the flag is
        // dropped because of the id alone.
        media.claim_runs = 3;
        EXPECT_TRUE(media_claim_step());
        EXPECT_FALSE(media.claimed);
        EXPECT_EQ(cap().count_note("media: free"), 1);
        // Id 0 means that the model has no claim word, so there is no value to check.
        if (id) {
            EXPECT_EQ(param_get(id), 1);
        }
        model_desc = saved;
    }
}

// ---- the scan -----------------------------------------------------------

const uint32_t ID_A = 0x0A000001, ID_A1 = 0x0A010002, ID_B = 0x0B000003, ID_EMPTY = 0x0E000004;

// Three folders deep, with six files in all, two of them "._" names. B lists folder E, but E gets
// no entries of its own, so it stands for an empty folder.
Drive fixture_drive()
{
    Drive d;
    d.folders[0] = {{false, ID_A, text("A")}, {false, ID_B, text("B")}, {true, 0x100, text("root.mp3")}};
    d.folders[ID_A] = {{false, ID_A1, text("A1")}, {true, 0x200, text("a.mp3")}};
    d.folders[ID_A1] = {{true, 0x300, text("deep.wav")}};
    d.folders[ID_B] = {{false, ID_EMPTY, text("E")},
                       {true, 0x400, text("._hidden")},
                       {true, 0x401, utf16({0x00C9, 't', 0x00E9}), true},
                       {true, 0x402, text("._junk")}};
    return d;
}

class MediaScan : public MediaTest {
protected:
    void SetUp() override
    {
        MediaTest::SetUp();
        // A drive is present but reports 0 tracks, so the tests start their scans themselves. The
        // notes are cleared last, so that counts cover only what the test causes.
        apply(status(2, 2, 1, 0));
        cap().notes.clear();
    }
    // Keeps the statuses coming so the watchdog stays quiet.
    void run_with_status(uint32_t ms, size_t chunk = 10)
    {
        // Time moves in whole steps of 400 ms, well inside the watchdog's limit, so a length that
        // is not a multiple is rounded up: 1000 would run 1200.
        for (uint32_t t = 0; t < ms; t += 400) {
            // The current track count is sent back unchanged, so these statuses never look like a
            // new set of tracks.
            apply(status(2, 2, 1, media.track_count));
            run(400, chunk);
        }
    }
};

TEST_F(MediaScan, WalksDepthFirstAndBuildsTheLists)
{
    Drive d = fixture_drive();
    drive() = &d;
    media_browser_reset();
    EXPECT_EQ(usb.stream.len, 0u);
    run_with_status(4000, 7);
    ASSERT_FALSE(media_scan_running());
    // A1 is asked for before B, because a folder's subfolders are finished before its next
    // neighbour.
    EXPECT_EQ(d.folder_requests, (std::vector<uint32_t>{0, ID_A, ID_A1, ID_B, ID_EMPTY}));
    EXPECT_EQ(cap().count_note("scan finished! count: 6    err: 0"), 1);
    EXPECT_EQ(cap().count_note("save play list finish!"), 1);

    // Records in scan order; "._" files counted (6 entries) but not listed.
    ASSERT_EQ(usb.record_count, 4);
    const struct {
        const char *folder;
        std::vector<std::string> files;
    } want[] = {{"ROOT", {"root.mp3"}}, {"A", {"a.mp3"}}, {"A1", {"deep.wav"}}, {"B", {"\xC3\x89t\xC3\xA9"}}};
    // A record holds no file names itself: first_file and file_count mark its stretch of the
    // shared usb.files table.
    for (int r = 0; r < 4; r++) {
        EXPECT_STREQ(usb.records[r].name, want[r].folder);
        ASSERT_EQ(usb.records[r].file_count, int(want[r].files.size()));
        for (size_t f = 0; f < want[r].files.size(); f++)
            EXPECT_EQ(usb.files[usb.records[r].first_file + f].name, want[r].files[f]);
    }
}

TEST_F(MediaScan, ScanStartEmptiesTheStream)
{
    // The start of a frame left over from before (its length says 240
    // bytes follow): the new scan's first answer must not wait behind it.
    Drive d = fixture_drive();
    drive() = &d;
    const uint8_t stale[] = {0xAA, 0x00, 0xF0, 0x01, 0x02};
    listing_stream_append(&usb.stream, stale, sizeof stale);
    media_browser_reset();
    run(100);
    EXPECT_GE(d.folder_requests.size(), 2u) << "ROOT answered and A asked for at once";
    // A repeated request would also raise the request count, so zero tries shows that the second
    // request was really for A.
    EXPECT_EQ(usb.tries, 0);
}

TEST_F(MediaScan, HiddenFilesAloneGiveNoRecord)
{
    Drive d;
    d.folders[0] = {{true, 1, text("._a")}, {true, 2, text("._b")}};
    drive() = &d;
    media_browser_reset();
    run_with_status(400);
    EXPECT_FALSE(media_scan_running());
    // The entry count still includes both files, but a folder with nothing to list gets no record.
    EXPECT_EQ(usb.record_count, 0);
    EXPECT_EQ(usb.entries, 2);
}

TEST_F(MediaScan, EmptyFolderLeftAfter100ms)
{
    Drive d;
    d.folders[0] = {{false, ID_A, text("A")}, {false, ID_B, text("B")}};
    d.folders[ID_B] = {{true, 5, text("b.mp3")}};
    drive() = &d;
    media_browser_reset();
    // Step by step: A answers "no entries", and B is asked for only once
    // 100 ms have passed since.
    for (int i = 0; i < 10 && d.folder_requests.size() < 2; i++) run(20);
    ASSERT_EQ(d.folder_requests.back(), ID_A);
    run(20);
    ASSERT_EQ(usb.listing_state, 2);
    // The time is copied, since a later empty folder could overwrite usb.empty_ms.
    uint32_t empty_at = usb.empty_ms;
    while (d.folder_requests.back() == ID_A && cap().now < empty_at + 500) run(20);
    EXPECT_GT(cap().now - empty_at, uint32_t(USB_EMPTY_MOVE_MS));
    // The move is made from a timer step, so it may come up to two periods after the 100 ms are
    // over.
    EXPECT_LE(cap().now - empty_at, uint32_t(USB_EMPTY_MOVE_MS + 2 * MEDIA_TIMER_MS));
    EXPECT_EQ(d.folder_requests.back(), ID_B);
}

TEST_F(MediaScan, TooManyFilesEndsWithCode1TwiceThenKeepsTheCount)
{
    Drive d;
    // Eight files against 5 reported tracks: the sixth entry is one too many, so the scan stops
    // with a count of 6 and never lists the other two.
    for (uint32_t i = 0; i < 8; i++) d.folders[0].push_back({true, 10 + i, text("t" + std::to_string(i))});
    drive() = &d;
    media.page_open = true;
    apply(status(2, 2, 1, 5));  // the console reports 5 tracks: the automatic scan starts
    ASSERT_TRUE(media_scan_running());
    run_with_status(400);
    EXPECT_EQ(cap().count_note("scan finished! count: 6    err: 1"), 1);
    EXPECT_EQ(usb.list_track_count, -1) << "the first code-1 end lets the automatic scan try again";
    run_with_status(800);
    EXPECT_EQ(cap().count_note("scan finished! count: 6    err: 1"), 2);
    // The stored count now equals the reported 5, so further statuses give no reason to scan
    // again. After the first failure it was -1, which differs from 5.
    EXPECT_EQ(usb.list_track_count, 5);
    EXPECT_TRUE(usb.failed);
    run_with_status(2000);
    EXPECT_EQ(cap().count_note("scan finished! count: 6    err: 1"), 2) << "no third scan";
}

TEST_F(MediaScan, BusyWindowMidScanCostsNoEntry)
{
    // A play command holds the parse for 2 s while the answers keep coming;
    // the one waiting when the window closes must be read, not asked for
    // again: this console would answer the repeat with the same entry.
    Drive d;
    d.handle_per_entry = true;
    for (uint32_t i = 0; i < 12; i++) d.folders[0].push_back({true, 0x500 + i, text("t" + std::to_string(i))});
    drive() = &d;
    apply(status(2, 2, 1, 12));
    media_browser_reset();
    // 60 ms is enough for some entries but not for all twelve, so the command below lands in the
    // middle of the scan.
    run(60);
    ASSERT_TRUE(media_scan_running());
    ASSERT_GT(usb.entries, 0);
    cap().now += 10;  // the tap comes a little after the last request
    media_transport_send(MEDIA_CODE_PLAY);
    // 6 s covers the 2 s busy window and leaves time to read the remaining entries.
    run_with_status(6000);
    EXPECT_EQ(cap().count_note("scan finished! count: 12    err: 0"), 1);
    ASSERT_EQ(usb.file_count, 12);
    // The ids are checked one by one, because a total of 12 could also hide one entry read twice
    // and another lost.
    for (int i = 0; i < 12; i++) EXPECT_EQ(usb.files[i].id, 0x500u + i) << i;
}

TEST_F(MediaScan, SilentConsoleRetriesThenGivesUp)
{
    Drive d;
    d.silent = true;
    drive() = &d;
    media_browser_reset();
    std::vector<uint32_t> times;
    size_t seen = d.folder_requests.size();
    // The time limit makes a scan that never gives up fail the checks below instead of hanging the
    // test.
    while (media_scan_running() && cap().now < 60000) {
        // Ten retries take about 20 s, far longer than the watchdog allows without a status, so
        // the statuses have to keep coming.
        run_with_status(400);
        if (d.folder_requests.size() != seen) {
            seen = d.folder_requests.size();
            times.push_back(cap().now);
        }
    }
    EXPECT_EQ(seen, 11u) << "the first request and ten retries";
    EXPECT_EQ(cap().count_note("scan finished! count: 0    err: 2"), 1);
    // A retry is noticed only at the end of a 400 ms step, so a 2000 ms interval can measure up to
    // 2400.
    for (size_t i = 1; i < times.size(); i++) {
        EXPECT_GE(times[i] - times[i - 1], 2000u);
        EXPECT_LE(times[i] - times[i - 1], 2400u);
    }
}

TEST_F(MediaScan, FullTreeEndsWithCode3)
{
    Drive d = fixture_drive();
    drive() = &d;
    // ROOT, A and B fill the three places, so A1 is the folder that does not fit. It comes before
    // a.mp3 in A's listing, which is why only root.mp3 has been counted.
    media_scan_limits(3, 0, 0);  // ROOT, A, B
    media_browser_reset();
    run_with_status(2000);
    EXPECT_FALSE(media_scan_running());
    EXPECT_EQ(cap().count_note("scan finished! count: 1    err: 3"), 1);
    EXPECT_TRUE(usb.failed);
}

TEST_F(MediaScan, TableNamesCutAtACharacter)
{
    Drive d;
    // A UTF-16 name that decodes to 126 bytes of three-byte characters, and
    // an 8-bit one of two-byte characters: cut at 63 bytes, neither may end
    // in half a character.
    std::vector<uint16_t> han(60, 0x4E2D);
    std::string accents;
    for (int i = 0; i < 40; i++) accents += "\xC3\xA9";
    d.folders[0] = {{true, 1, utf16(han), true}, {true, 2, text(accents)}};
    drive() = &d;
    media_browser_reset();
    run_with_status(400);
    ASSERT_EQ(usb.file_count, 2);
    for (int i = 0; i < 2; i++) {
        // 63 bytes hold 21 three-byte characters exactly, but only 31 two-byte ones, which is 62
        // bytes. Dropping a partial character costs two bytes at most, hence the lower bound of
        // 61.
        size_t n = strlen(usb.files[i].name);
        EXPECT_LE(n, 63u);
        EXPECT_GE(n, 61u);
        EXPECT_TRUE(utf8_valid(usb.files[i].name, n)) << i;
    }
}

TEST_F(MediaScan, DriveRemovalEmptiesEverything)
{
    Drive d = fixture_drive();
    drive() = &d;
    media_browser_reset();
    // Only the first six bytes of the waiting answer are delivered, padded with four zeros to a
    // 12-byte message. The rest is thrown away, so the frame can never complete.
    Bytes half(d.pending.begin(), d.pending.begin() + 6);
    d.pending.clear();
    apply(cat({0x82, 6}, cat(half, Bytes(4, 0))));
    run(20);
    ASSERT_TRUE(media_scan_running());
    ASSERT_GT(usb.stream.len, 0u) << "a partial frame waits in the stream";
    // The first argument, 0, reports the drive as gone. The running scan has to end with code 1,
    // and the partial frame must not stay for the next drive.
    apply(status(0, 2, 1));
    EXPECT_FALSE(media_scan_running());
    EXPECT_EQ(usb.stream.len, 0u);
    EXPECT_EQ(cap().count_note("==== usb disk pull out ===="), 1);
    EXPECT_EQ(cap().count_note("scan finished! count: 0    err: 1"), 1);
    EXPECT_EQ(usb.record_count, 0);
}

TEST_F(MediaScan, PagingAndFileClick)
{
    Drive d;
    for (uint32_t i = 0; i < 25; i++) d.folders[0].push_back({true, 0x1000 + i, text("f" + std::to_string(i))});
    drive() = &d;
    media_browser_reset();
    run_with_status(2000);
    ASSERT_EQ(usb.file_count, 25);
    // The list starts with the folders, so this click opens ROOT and the rows after it are files.
    ASSERT_TRUE(media_list_click(0));
    int page, pages;
    const struct {
        // 25 files at 10 rows make 3 pages. A first row of 15 is no multiple of 10, but it shows
        // the last rows, 15 to 24, and so counts as page 3.
        int first, page, pages;
    } cases[] = {{0, 1, 3}, {10, 2, 3}, {20, 3, 3}, {15, 3, 3}};
    for (const auto &c : cases) {
        usb.first_row = c.first;
        media_list_pages(10, &page, &pages);
        EXPECT_EQ(page, c.page) << c.first;
        EXPECT_EQ(pages, c.pages) << c.first;
    }
    usb.first_row = 0;
    EXPECT_TRUE(media_list_page(+1, 10));
    EXPECT_EQ(usb.first_row, 10);
    EXPECT_TRUE(media_list_page(+1, 10));
    EXPECT_EQ(usb.first_row, 15) << "limited to count - R";
    EXPECT_FALSE(media_list_page(+1, 10));
    EXPECT_TRUE(media_list_page(-1, 10));
    // From 15 the first step back gives 5, and the second stops at 0 instead of going to -5.
    EXPECT_TRUE(media_list_page(-1, 10));
    EXPECT_EQ(usb.first_row, 0);

    cap().sent.clear();
    EXPECT_TRUE(media_list_click(3));
    ASSERT_EQ(cap().sent.size(), 1u);
    // Row 3 is file 0x1003. One message carries three groups of three bytes, and the 0xD2 group
    // holds the id's low half with the low byte first: 0x03, 0x10.
    EXPECT_EQ(cap().sent[0], (Bytes{0x00, 0x00, 0xD1, 0x03, 0x10, 0xD2, 0x01, 0x00, 0xD0}));
    EXPECT_TRUE(media.busy);
    // The clicked file counts as playing at once, before any status has confirmed it.
    EXPECT_TRUE(media_file_is_playing(0x1003));
    EXPECT_FALSE(media_file_is_playing(0x1004));
    EXPECT_FALSE(media_list_click(25)) << "past the folder's files";
    EXPECT_TRUE(media_list_back());
    // Going back returns to the folder list, where ROOT is the only entry.
    EXPECT_EQ(media_list_count(), 1);
}

}  // namespace
