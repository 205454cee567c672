#pragma once
// A vdir: a directory with one iCalendar file per item, named from its UID, as calendar sync
// engines keep a calendar on disk. Every write goes through a temporary file beside the item and
// a rename, so that a reader (or a sync stopped at any point) sees the old item or the new one.
#include <cstdint>
#include <string>
#include <vector>

// The names of the directory's items (files ending in ".ics", no hidden ones), sorted; false
// when dir cannot be read.
bool list_vdir_items(const std::string& dir, std::vector<std::string>* names);

// The whole of a file (at most max bytes, only a regular file); false when it cannot be read.
bool read_item_file(const std::string& path, std::string* text, std::size_t max);

// Writes text over the item at path through a temporary file, synced before the rename.
bool replace_item_file(const std::string& path, const std::string& text);

enum class ItemWrite : uint8_t { done, changed, failed };
// Replaces (or, with an empty text, removes) the item at path only while it still holds before:
// the new text is written and synced first, and the item is read again right before the rename,
// so that a change made meanwhile by another program is left (changed).
ItemWrite replace_item_file_if(const std::string& path, const std::string& before, const std::string& text,
                               bool remove);

// Writes a new item at path; false when path exists already (another item has that name) or
// cannot be written.
bool create_item_file(const std::string& path, const std::string& text);

// Removes the temporary files that a stopped write left in dir.
void remove_stale_temporaries(const std::string& dir);

// A file name for an item with uid: the UID's letters, digits and ".-_@", others as "_".
std::string item_name_for_uid(const std::string& uid);

// The temporary files' ending.
inline constexpr char kTemporarySuffix[] = ".korvex-tmp";
