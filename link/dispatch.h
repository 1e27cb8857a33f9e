// The dispatcher: every datagram the connected console sends, frame by frame.
#pragma once

#include <cstddef>
#include <cstdint>

// Splits the datagram into frames (walk_datagram) and handles each valid one
// by kind: parameter values into the store, names into the name tables, the
// read-out bookkeeping, the owners of panel, media and lock messages, and the
// reply handlers of the current screen. `now` stamps name changes.
void desk_dispatch_datagram(const uint8_t *bytes, size_t length, uint32_t now);
