/*
 * Selection sort that swaps line pointers; the texts themselves stay in place.
 */
#include "data/schedule_sort.h"

#include <cstring>

void sort_schedule_lines(int count, char** lines, const SortProgress& progress) {
  // A count below 2 runs no pass.
  for (int i = 0; i + 1 < count; ++i) {
    if (progress) progress(i);
    int smallest = i;
    for (int j = i + 1; j < count; ++j)
      if (std::strncmp(lines[j], lines[smallest], 16) < 0) smallest = j;
    char* t = lines[i];
    lines[i] = lines[smallest];
    lines[smallest] = t;
  }
}
