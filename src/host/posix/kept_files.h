#pragma once
// Small files that only this user's program writes and reads: a file made new for text that must
// not be lost (created exclusively, so that nothing planted in its place is followed or
// overwritten), and a note that is added to and read back only while it is the user's own
// regular file.
#include <cstddef>
#include <string>
#include <string_view>

// Writes bytes to a new file at host_path with mode 0600, created exclusively (never through a
// link, never over a file already there), and syncs it and its directory. False when the file
// could not be made or not written whole (what was made is then removed); errno says why.
bool write_new_file(const std::string& host_path, std::string_view bytes);

// Appends bytes to the file at host_path, making it (mode 0600) when missing, and syncs it. False,
// with nothing written, when a link or anything but a regular file of this user stands there.
bool append_to_own_file(const std::string& host_path, std::string_view bytes);

// Reads at most max_bytes of the file at host_path into *bytes, only when it is a regular file of
// this user (no link followed, nothing blocks); false otherwise.
bool read_own_file(const std::string& host_path, std::size_t max_bytes, std::string* bytes);
