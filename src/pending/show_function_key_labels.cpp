// TEMPORARY: replaced when the owner lands the real one
struct Context;

void show_function_key_labels(Context&, int) {}
