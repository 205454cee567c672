#pragma once
// The day of the main screen: what start-up and every change of day read, and the change of
// day itself.
struct Context;

// Reads today's date, loads the colours, today's and tomorrow's lists, the event text and the
// holiday tables, and the current maxim; shows the event text when there is one.
void start_of_day(Context& ctx);

// The day changed while the menu ran: start_of_day with the first maxim, the menu page, the
// main screen's panels and the palette drawn again, and the old schedule archived at the change
// of month (or of every day, by setting).
void change_of_day(Context& ctx);
