#pragma once
// The processor as the program shows it: its class in the information box and the speed
// screen, which times a loop against the reference machine.
#include "platform/language.h"

struct ScreenContext;

// The speed screen: counts a loop for half a second and shows the ratio to the reference machine.
void measure_cpu_speed(ScreenContext& ctx);
// The ratio text "Q.FF倍" for a loop count (118000 = 1.00), in English "Q.FF".
void cpu_speed_text(long counter, char* out, int size, Language language = Language::japanese);
// Processor class code; always 9 on this host.
int detect_cpu_type();
