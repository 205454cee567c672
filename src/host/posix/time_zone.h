#pragma once
// The IANA name of the host's time zone ("Asia/Tokyo"), for the calendar files: TZ, else the
// zone /etc/localtime links to (what the C library itself uses), else /etc/timezone, which
// Debian keeps beside it and which can be stale after a change of the link.
#include <string>

// From a TZ value (null when unset) and the two files named; empty when none tells a zone.
std::string time_zone_name(const char* tz, const std::string& localtime_path, const std::string& timezone_path);
// The same for this host.
std::string host_time_zone_name();
