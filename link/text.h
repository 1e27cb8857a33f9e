// The text sub-protocol (kinds 57 and 58): lines of KEY=value separated by
// "\n", no NUL, sent with their exact length.
#pragma once

#include <cstddef>
#include <cstdint>

#include "link/frame.h"

// Finds the first line (ending at "\n" or at length) that is longer than the
// key, starts with it and has "=" right after it; copies the rest of the line
// (at most capacity - 1 bytes) to dest with a NUL and returns true. A
// carriage return before the newline stays part of the value. Returns false
// when no line matches, and when capacity is 0 (nothing is written then).
bool text_value_get(const char *text, size_t length, const char *key,
                    char *dest, size_t capacity);

// A command or query being built. Values come from users (names,
// passwords), so a value that would start a new line is refused: no user
// text can add a line to what the console receives.
struct TextCommand {
    char text[LINK_PAYLOAD_MAX];
    size_t length;
    bool failed;   // a line was refused; the command will not be sent
};

void text_command_init(TextCommand *cmd);

// Appends the line key=value. Refuses (LINK_ERR_TEXT) an empty key, a key
// holding "=", and a key or value holding CR, LF or NUL; refuses
// (LINK_ERR_LONG) a line that does not fit. A refused line leaves the text
// unchanged and marks the command failed.
int text_command_add(TextCommand *cmd, const char *key, const char *value, size_t value_length);
// The same with a NUL-terminated value; NULL is the empty value of a query.
int text_command_add_str(TextCommand *cmd, const char *key, const char *value);

// Ends the last line with "\n" (some console commands and queries carry a
// newline after every line, the last one too). Refuses (LINK_ERR_LONG) when
// it does not fit, marking the command failed.
int text_command_end_line(TextCommand *cmd);

// Sends the command as kind 57 (query) or 58 (command) with
// link_send_message. Refuses a failed command and any other kind.
int text_command_send(const TextCommand *cmd, uint8_t kind);

// For the traffic trace: overwrites with '*' the value of every line whose
// key is PWD, NEWPWD or AP_KEY, to the end of its line. Returns the number of
// values masked.
int text_command_mask(uint8_t *payload, size_t length);
