/*
 * Defines the connection record, which starts zeroed in LINK_SEARCHING, and its connected test.
 */
#include "link/link_state.h"

LinkConn link_conn = {0, 0, 0, 0, 0};

bool link_is_connected()
{
    return link_conn.state == LINK_CONNECTED;
}
