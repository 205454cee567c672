#pragma once
// The about box: the animated title (the logo glyph and the rest of the title word, their
// colours running along the title) over the copyright line or one acknowledgement line.
struct Context;

// The acknowledgement lines 1-8 and the copyright line, as shown in the box.
const char* credits_line(int n);

// n = 0 shows the copyright line; n = 1-8 the "Thanks to" heading and acknowledgement line n.
// The title's colours run until a key is pressed (the key is consumed) or a mouse button is
// clicked; then the box closes and the screen under it comes back.
void show_credits(Context& ctx, int n);

// The colour of animation value v: v itself below 7, else v - 6, so only colours 1-6 appear.
inline int credits_colour(int v) { return v < 7 ? v : v - 6; }
