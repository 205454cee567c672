#pragma once
// The sort of schedule lines by date and time. The data layer draws nothing: a caller that
// shows progress passes a function that is called before each pass.
#include <functional>

// Called with the number of the pass (0, 1, ...) before each pass of the sort.
using SortProgress = std::function<void(int pass)>;

// Ascending by the first 16 bytes (strncmp); lines with equal keys keep their order.
void sort_schedule_lines(int count, char** lines, const SortProgress& progress = {});
