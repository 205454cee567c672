#pragma once
// What the calendar export and import share: the time field of a record,
// the counts in their reports, and the text conversions at the edge between Shift-JIS records and UTF-8
// calendars.
#include <string>
#include <string_view>

// Hour and minute of a five-byte time field ("HH:MM", or a shorter time padded with "*", such
// as "9:00*"); false for "*****" and anything that is no time of day.
bool parse_time_field(std::string_view field, int* hour, int* minute);

// UTF-8 text as Shift-JIS: a character that Shift-JIS cannot hold becomes "〓" and is counted
// in *replaced; control characters (line breaks, tabs) become blanks.
std::string sjis_from_utf8_visible(std::string_view utf8, int* replaced);

// The first bytes of a Shift-JIS text, at most limit, never ending inside a double-byte
// character.
std::string cut_sjis(std::string_view text, std::size_t limit);

// A count with its noun for the reports: "1 record", "3 records".
std::string counted(int n, const char* one, const char* many);
