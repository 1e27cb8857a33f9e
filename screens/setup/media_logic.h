// The media unit's state as the client keeps it: the console's statuses,
// the page's mode with its hold-off, the watchdog, the busy window, the
// claim on the player, the transport commands, and the USB folder scan with
// its track lists and list paging. Needs no toolkit: the page fills the
// MediaView entries to redraw what it shows, and tests drive the clock.
//
// One thread: statuses, the 20 ms media timer, the claim timer and the
// page's callbacks all run in the main loop.
#pragma once

#include <cstddef>
#include <cstdint>

#include "screens/setup/usb_listing_stream.h"

// ---- constants ---------------------------------------------------------
#define MEDIA_STATUS_LEN 12
#define MEDIA_LISTING_TAKE_MAX 10
#define MEDIA_HOLDOFF_MS 3000
#define MEDIA_WATCHDOG_MS 4000
#define MEDIA_BUSY_MS 2000
#define MEDIA_TIMER_MS 20
#define MEDIA_CLAIM_MS 1000
#define MEDIA_COUNTER_REFRESH_MS 500
#define USB_RETRY_MS 2000
#define USB_RETRY_MAX 10
#define USB_EMPTY_MOVE_MS 100
#define USB_NAME_MAX 64  // 63 bytes and the NUL
#define USB_TABLE_START 64
#define USB_NODES_MAX 2000
#define USB_RECORDS_MAX 1000
#define USB_FILES_MAX 10000

// Forms of a status (byte 0).
#define MEDIA_FORM_TRACK 0x80
#define MEDIA_FORM_LISTING 0x82

// PlayDevice values the client acts on.
#define PLAY_DEVICE_NONE 0
#define PLAY_DEVICE_UDISK 2
#define PLAY_DEVICE_RECORDER 5
#define PLAY_DEVICE_BLUETOOTH 6
#define PLAY_DEVICE_SPDIF 10

// Play states.
#define PLAY_STATE_STOPPED 1
#define PLAY_STATE_PLAYING 2
#define PLAY_STATE_PLAYING_ALT 3
#define PLAY_STATE_RECORDING 5

// Transport codes (the third byte of 00 00 code).
#define MEDIA_CODE_PLAY 0xA0
#define MEDIA_CODE_PAUSE 0xA1
#define MEDIA_CODE_BT_PLAY 0xA2
#define MEDIA_CODE_PREV 0xA4
#define MEDIA_CODE_NEXT 0xA6
#define MEDIA_CODE_USB 0xA8
#define MEDIA_CODE_REPEAT 0xAA
#define MEDIA_CODE_SPDIF 0xC3
#define MEDIA_CODE_BLUETOOTH 0xC7
#define MEDIA_CODE_RECORDER 0xC8
#define MEDIA_CODE_RECORD 0xE0

// Scan end codes.
#define USB_END_DONE 0
#define USB_END_GONE 1      // the drive went, or more files than the console's count
#define USB_END_SILENT 2    // no answer after the retries
#define USB_END_TREE_FULL 3
#define USB_END_DEVICE 4    // the play device changed or the statuses stopped

enum MediaMode {
    MEDIA_MODE_PLAYER = 0,
    MEDIA_MODE_RECORDER = 1,
    MEDIA_MODE_BLUETOOTH = 2,
    MEDIA_MODE_OPTICAL = 3,
    MEDIA_MODE_COAX = 4,
    MEDIA_MODE_COUNT = 5,
};

struct MediaTime {
    uint8_t elapsed_min, elapsed_sec, total_min, total_sec;
};

struct MediaState {
    uint8_t usb_state;       // status byte 0 (2 = a drive)
    uint8_t play_device;     // PlayDevice, 0 none
    uint8_t play_state;      // 0 before any status
    bool bt_connected, bt_playing;
    bool drive_present;
    uint8_t file_type;       // 1..5 MP3, WAV, WMA, APE, FLAC
    bool repeat_one;
    uint16_t track_count, track_number;
    uint16_t song_announced; // the track number last written as a song change
    MediaTime time;
    uint32_t playing_file_id;
    bool status_seen;        // a status since start or the last watchdog reset
    uint32_t last_status_ms;
    bool recording;
    int mode;                // MediaMode
    bool holdoff;
    uint32_t holdoff_ms;
    bool busy;
    uint32_t busy_ms;
    bool page_open;
    bool claimed;            // another client holds the player
    int claim_runs;
};

// A node of the folder tree; node 0 is the root.
struct MediaFolderNode {
    uint8_t id[4];  // frame bytes 8..11
    char name[USB_NAME_MAX];
    int parent, first_child, next_sibling;
};

// A folder that holds listed files.
struct MediaFolderEntry {
    char name[USB_NAME_MAX];
    int first_file, file_count;
};

struct MediaFileEntry {
    uint32_t id;
    char name[USB_NAME_MAX];
};

struct UsbScan {
    ListingStream stream;
    MediaFolderNode *nodes;
    int node_count, node_cap, node_max;
    MediaFolderEntry *records;
    int record_count, record_cap, record_max;
    MediaFileEntry *files;
    int file_count, file_cap, file_max;

    int current;            // the folder being listed, -1 = no scan runs
    int listing_state;      // 0 waiting for the first entry, 1 continuing, 2 empty
    uint8_t handle[2];
    int prev_child;
    uint32_t request_ms, empty_ms;
    int tries;
    bool first_entry, record_pending, record_added;
    int entries;            // every file entry seen this scan
    bool counter_marked;
    uint32_t counter_ms;
    bool removal_latch;
    bool failed;
    int list_track_count;   // the console's count the lists were built for, -1 none
    bool auto_done;

    // The view.
    int open_folder;        // record index, -1 = the folder list
    int first_row;
    uint32_t last_played_id;
};

// What the page redraws; every entry may be null (the page is not shown).
struct MediaView {
    void (*rebuild)(void);          // the whole page for the current mode
    void (*recorder_rebuild)(void); // deferred, when the recorder page is shown
    void (*recorder_time)(void);    // the recorder's time label
    void (*bt_state_show)(void);
    void (*time_display)(void);
    void (*list_build)(void);
    void (*counter_show)(void);
};

extern MediaState media;
extern UsbScan usb;
extern MediaView media_view;

// Swappable services (tests replace them): the clock, the sender of kind-114
// payloads, and where the developer notes go (stdout by default).
extern uint32_t (*media_clock)(void);
extern int (*media_send)(const uint8_t *payload, size_t length);
extern void (*media_note_sink)(const char *line);

// Every state back to a fresh start, the tables freed, the services and the
// view left as they are. For tests and start-up.
void media_logic_reset(void);

// Writes a developer note (printf-formatted, newline added).
void media_note(const char *format, ...) __attribute__((format(printf, 1, 2)));

// ---- statuses, modes, timers ------------------------------------------
// One kind-113 payload at the time now. Other lengths than 12 are ignored.
void media_status_apply(const uint8_t *payload, size_t length);
// The mode a device implies; keep when a device 10 does not qualify.
int media_mode_for_device(uint8_t device, uint8_t play_state, int keep);
const char *media_device_name(uint8_t device);
// Entering the page: the mode and the sends (the claim timer is the page's).
void media_enter(void);
// One run of the 20 ms media timer.
void media_timer_step(void);
// One run of the claim timer; false when the timer should go.
bool media_claim_step(void);
// A play-state change to state (recording flag, recorder redraws).
void media_play_state_label(uint8_t state);

// ---- commands ----------------------------------------------------------
void media_command_send(uint8_t b0, uint8_t code);
// Sends 00 00 code and opens the busy window.
void media_transport_send(uint8_t code);
// A transport button: play becomes pause while playing.
void media_transport_button(uint8_t code);
// The source form of a mode (b0, code).
void media_source_form(int mode, uint8_t *b0, uint8_t *code);
// Hold-off, mode, source form, rebuild.
void media_source_select(int mode);
// A panel media key 0..2 for the current mode (keys 3..6 are the page's).
void media_panel_key_transport(int key);
// The tabs shown on this model, in order; returns how many (at most 5).
int media_tabs(int *modes);

// ---- USB scan ----------------------------------------------------------
bool media_scan_running(void);
void media_browser_reset(void);
void request_folder_listing(int node);
void media_listing_parse(void);
void media_scan_next_folder(void);
void media_scan_finished(int code);
int media_file_list_add(const uint8_t id[4], const char *name, int parent);
void media_usb_removed(void);
// The scan's part of the media timer: the parse, then the retries and the
// empty-folder move.
void media_scan_step(void);
// Another client took the player: the scan stops without an end code.
void media_scan_stop_claimed(void);
// The rescan button: only with a drive and no scan running.
void media_rescan(void);
// Sets the tables' limits (tests); 0 keeps the default.
void media_scan_limits(int nodes, int records, int files);

// ---- list view ---------------------------------------------------------
// Entries shown now: records in the folder list, else the open folder's files.
int media_list_count(void);
// The page label's numbers for rows per page R.
void media_list_pages(int rows, int *page, int *pages);
// Page up (-1) or down (+1); true when the first row changed.
bool media_list_page(int d, int rows);
// A row click; true when the list should be redrawn.
bool media_list_click(int index);
// Back to the folder list; true when it changed.
bool media_list_back(void);
// The file of row index in the open folder, or null.
const MediaFileEntry *media_list_file(int index);
// Whether a file's row is the playing one.
bool media_file_is_playing(uint32_t id);
// The name of the file with the playing id, or "".
const char *media_playing_name(void);
