/*
 * Reads, builds, sends and masks newline-separated KEY=value text. A command begins with
 * text_command_init, grows through the add calls and leaves through text_command_send. Its failed
 * flag stays set until the next init, so one refused line blocks the whole command at the send.
 * The reader and the masker search by length, since the text carries no NUL.
 */
#include "link/text.h"

#include <cstring>

#include "link/link.h"

bool text_value_get(const char *text, size_t length, const char *key,
                    char *dest, size_t capacity)
{
    if (capacity == 0 || !text || !key)
        return false;
    size_t key_length = std::strlen(key);
    size_t start = 0;
    while (start < length) {
        const char *nl = (const char *)std::memchr(text + start, '\n', length - start);
        size_t end = nl ? (size_t)(nl - text) : length;
        size_t line = end - start;
        // The length test comes first so that the byte after the key lies inside the line. In
        // "DEVNAME=Desk" the line has 12 bytes and the key 7, which leaves a value of 4.
        if (line > key_length && std::memcmp(text + start, key, key_length) == 0 &&
            text[start + key_length] == '=') {
            size_t value = line - key_length - 1;
            if (value > capacity - 1)
                value = capacity - 1;
            std::memcpy(dest, text + start + key_length + 1, value);
            dest[value] = '\0';
            return true;
        }
        start = end + 1;
    }
    return false;
}

void text_command_init(TextCommand *cmd)
{
    cmd->length = 0;
    cmd->failed = false;
}

static bool breaks_line(const char *s, size_t n)
{
    for (size_t i = 0; i < n; i++)
        if (s[i] == '\r' || s[i] == '\n' || s[i] == '\0')
            return true;
    return false;
}

int text_command_add(TextCommand *cmd, const char *key, const char *value, size_t value_length)
{
    size_t key_length = key ? std::strlen(key) : 0;
    // A null value passes only with length 0 and gives "KEY=".
    if (key_length == 0 || std::memchr(key, '=', key_length) || breaks_line(key, key_length) ||
        (value_length && !value) || (value && breaks_line(value, value_length))) {
        cmd->failed = true;
        return LINK_ERR_TEXT;
    }
    // After text_command_end_line the newline is already there.
    size_t sep = (cmd->length && cmd->text[cmd->length - 1] != '\n') ? 1 : 0;
    // Counts separator, key, "=" and value before anything is written, so a refused line leaves no
    // partial text: adding A=1 after DEVNAME=Desk needs 1 + 1 + 1 + 1 bytes, giving 16.
    if (cmd->length + sep + key_length + 1 + value_length > sizeof cmd->text) {
        cmd->failed = true;
        return LINK_ERR_LONG;
    }
    char *p = cmd->text + cmd->length;
    if (sep)
        *p++ = '\n';
    std::memcpy(p, key, key_length);
    p += key_length;
    *p++ = '=';
    if (value_length)
        std::memcpy(p, value, value_length);
    cmd->length += sep + key_length + 1 + value_length;
    return LINK_OK;
}

int text_command_add_str(TextCommand *cmd, const char *key, const char *value)
{
    return text_command_add(cmd, key, value, value ? std::strlen(value) : 0);
}

int text_command_end_line(TextCommand *cmd)
{
    if (cmd->length + 1 > sizeof cmd->text) {
        cmd->failed = true;
        return LINK_ERR_LONG;
    }
    cmd->text[cmd->length++] = '\n';
    return LINK_OK;
}

int text_command_send(const TextCommand *cmd, uint8_t kind)
{
    if (kind != MSG_TEXT_QUERY && kind != MSG_TEXT_COMMAND)
        return LINK_ERR_KIND;
    if (cmd->failed)
        return LINK_ERR_TEXT;
    return link_send_message(kind, (const uint8_t *)cmd->text, cmd->length);
}

int text_command_mask(uint8_t *payload, size_t length)
{
    static const char *const secret_keys[] = {"PWD=", "NEWPWD=", "AP_KEY="};
    int masked = 0;
    size_t start = 0;
    while (start < length) {
        const uint8_t *nl = (const uint8_t *)std::memchr(payload + start, '\n', length - start);
        size_t end = nl ? (size_t)(nl - payload) : length;
        for (const char *k : secret_keys) {
            // The keys include "=" and are compared at the line start, so "PWD=" does not match
            // inside "NEWPWD=". "PWD=abc" becomes "PWD=***" in place, so a payload still to be
            // sent must be masked in a copy.
            size_t n = std::strlen(k);
            if (end - start >= n && std::memcmp(payload + start, k, n) == 0) {
                std::memset(payload + start + n, '*', end - start - n);
                masked++;
                break;
            }
        }
        start = end + 1;
    }
    return masked;
}
