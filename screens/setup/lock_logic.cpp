// Decisions of the console lock and its passwords.
#include "screens/setup/lock_logic.h"

#include <string.h>

// Pure decisions that keep no state: plain arguments go in, an enum or a pair of flags comes out,
// and the caller does the drawing and sending.
PasswordCheck password_check(int slot, const char *text)
{
    if (slot > 2) return PASSWORD_ACCEPTED;
    if (strlen(text) > PASSWORD_SHORT_MAX) return PASSWORD_TOO_LONG;
    if (strchr(text, ' ')) return PASSWORD_HAS_BLANK;
    return PASSWORD_ACCEPTED;
}

LockStep lock_state_step(bool prev_locked, bool overlay_up, uint16_t value)
{
    LockStep s = {false, false};
    bool locked = value != 0;
    // With prev_locked false and an overlay up, a value of 0 still sets remove; a repeated
    // non-zero value sets neither flag.
    if (!locked) s.remove = prev_locked || overlay_up;
    else s.show = !prev_locked;
    return s;
}

PasswordReplyAction password_reply_action(const char *cmd, bool has_result, const char *result)
{
    // A reply without a result counts as not OK.
    bool ok = has_result && strcmp(result, "OK") == 0;
    if (strcmp(cmd, "RESET") == 0) return ok ? REPLY_RESET_OK : REPLY_SHOWS_NOTHING;
    if (strcmp(cmd, "CHGPWD") == 0) return ok ? REPLY_CHGPWD_OK : REPLY_CHGPWD_FAIL;
    if (strcmp(cmd, "CHGLOCK") == 0) return ok ? REPLY_SHOWS_NOTHING : REPLY_CHGLOCK_FAIL;
    return REPLY_SHOWS_NOTHING;
}
