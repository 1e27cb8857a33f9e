// Decisions of the console lock and its passwords, without the toolkit.
#pragma once

#include <stdint.h>

enum { PASSWORD_SLOTS = 5, PASSWORD_SHORT_MAX = 8, PASSWORD_SHORT_BUF = 16, PASSWORD_LONG_BUF = 64 };

// What a typed password does to its slot.
enum PasswordCheck {
    PASSWORD_ACCEPTED = 0,
    PASSWORD_TOO_LONG = 1,   // change-password slots: over 8 bytes
    PASSWORD_HAS_BLANK = 2,  // change-password slots: a blank in it
};
PasswordCheck password_check(int slot, const char *text);

// What one received lock-state value does. A value of 0 removes an overlay
// that is up whatever came before it (the panel's lock-now shows one before
// the console has locked, and the console may refuse).
struct LockStep {
    bool show;    // show the overlay
    bool remove;  // remove the overlay and resend the bank's motor faders
};
LockStep lock_state_step(bool prev_locked, bool overlay_up, uint16_t value);

// What a kind-58 reply with a CMD key shows.
enum PasswordReplyAction {
    REPLY_SHOWS_NOTHING = 0,
    REPLY_RESET_OK = 1,
    REPLY_CHGPWD_OK = 2,
    REPLY_CHGPWD_FAIL = 3,
    REPLY_CHGLOCK_FAIL = 4,
};
PasswordReplyAction password_reply_action(const char *cmd, bool has_result, const char *result);
