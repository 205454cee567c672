// TEMPORARY: replaced when the owner lands the real one
struct Context;

void draw_mouse_cursor(Context&, int) {}
