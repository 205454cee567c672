// TEMPORARY: replaced when the owner lands the real one
struct Context;

void edit_function_key(Context&, int) {}
