// TEMPORARY: replaced when the owner lands the real one
struct Context;

bool launch_entry(Context&, int) { return false; }
