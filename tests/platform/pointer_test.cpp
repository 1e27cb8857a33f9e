#include "platform/pointer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Canvas-pixel events between reads; "R" marks a read. The result is what the
// toolkit saw at each read: x,y and P (pressed) or U (released).
struct Step {
    char what;  // 'D' down, 'M' move, 'U' up, 'C' cancel, 'R' read
    int x, y;
};

std::string run(const std::vector<Step> &steps)
{
    PointerState p;
    pointer_reset(&p);
    std::string seen;
    for (const Step &s : steps) {
        if (s.what == 'R') {
            PointerReport r;
            pointer_read(&p, &r);
            seen += std::to_string(r.x) + "," + std::to_string(r.y) + (r.pressed ? "P " : "U ");
        } else if (s.what == 'C') {
            pointer_cancel(&p);
        } else {
            int ev = s.what == 'D' ? POINTER_DOWN : s.what == 'U' ? POINTER_UP : POINTER_MOVE;
            pointer_update_canvas(&p, ev, s.x, s.y);
        }
    }
    return seen;
}

const Step R{'R', 0, 0};

TEST(Pointer, ReplaysPressesThatFallBetweenReads)
{
    struct Case {
        const char *name;
        std::vector<Step> steps;
        const char *expect;
    } cases[] = {
        {"tap within 8 px", {{'D', 100, 100}, {'M', 104, 96}, {'U', 108, 92}, R, R, R},
         "100,100P 100,100U 108,92U "},
        {"9 px is a drag", {{'D', 100, 100}, {'U', 109, 100}, R, R, R, R},
         "100,100P 109,100P 109,100U 109,100U "},
        {"held press is live, no replay", {{'D', 100, 100}, R, {'M', 140, 100}, R, {'U', 150, 100}, R, R},
         "100,100P 140,100P 150,100U 150,100U "},
        // The second tap must not swallow the first one's release.
        {"second tap during the replay", {{'D', 10, 10}, {'U', 10, 10}, R, {'D', 300, 300}, {'U', 300, 300}, R, R, R, R},
         "10,10P 10,10U 300,300P 300,300U 300,300U "},
        {"press held during the replay waits", {{'D', 10, 10}, {'U', 10, 10}, R, {'D', 300, 300}, R, R, {'U', 300, 300}, R},
         "10,10P 10,10U 300,300P 300,300U "},
        {"lost focus ends the press where it is", {{'D', 50, 50}, R, {'M', 80, 60}, {'C', 0, 0}, R, {'M', 200, 200}, R},
         "50,50P 80,60U 200,200U "},
        {"up without down is ignored", {{'U', 5, 5}, R}, "5,5U "},
    };
    for (const Case &c : cases) EXPECT_EQ(run(c.steps), c.expect) << c.name;
}

TEST(Pointer, ScalesClientToCanvas)
{
    PointerState p;
    pointer_reset(&p);
    pointer_update(&p, POINTER_DOWN, 640, 400, 1280, 800, 1600, 1000);
    EXPECT_EQ(p.x, 800);
    EXPECT_EQ(p.y, 500);
    // x and y scale on their own: a 1600 x 1000 canvas on a square window.
    pointer_update(&p, POINTER_MOVE, 500, 500, 1000, 1000, 1600, 1000);
    EXPECT_EQ(p.x, 800);
    EXPECT_EQ(p.y, 500);
    // An empty client area leaves the point where it was.
    pointer_update(&p, POINTER_MOVE, 10, 10, 0, 800, 1600, 1000);
    EXPECT_EQ(p.x, 800);
    EXPECT_EQ(p.y, 500);
    // Outside the window during a drag: negative points pass through.
    pointer_update(&p, POINTER_MOVE, -64, 900, 1280, 800, 1600, 1000);
    EXPECT_EQ(p.x, -80);
    EXPECT_EQ(p.y, 1125);
}

}  // namespace
