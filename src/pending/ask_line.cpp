// TEMPORARY: replaced when the owner lands the real one
struct Context;
int ask_line(Context&, char*, int) { return 0; }
