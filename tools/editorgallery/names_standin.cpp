// STAND-IN, gallery only: the channel display names until the strips'
// names module is on this branch. Delete this file (and its line in
// CMakeLists.txt) once screens/mixing/channel_names.cpp exists.
#include <cstdio>

#include "link/names.h"
#include "model/model.h"
#include "screens/mixing/channel_names.h"

int channel_display_name(int row, char *dst, size_t size)
{
    int len = 0;
    const char *t = get_channel_name(row, &len);
    if (t && len > 0) return snprintf(dst, size, "%.*s", len, t);
    const char *label = model_desc->row_labels ? model_desc->row_labels[row] : nullptr;
    return label ? snprintf(dst, size, "%s", label) : snprintf(dst, size, "CH%d", row + 1);
}

int channel_pair_display_name(char *dst, size_t size, int row, int pair)
{
    char a[40], b[40];
    channel_display_name(row, a, sizeof a);
    if (!pair) return snprintf(dst, size, "%s", a);
    channel_display_name(row + 1, b, sizeof b);
    return snprintf(dst, size, "%s/%s", a, b);
}
