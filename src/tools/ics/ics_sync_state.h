#pragma once
// What a sync remembers between runs (KV_SYNC.DAT in the data directory): for each vdir it was
// run with, each item that was in step with the schedule at the end of the last run: its UID,
// file, the fingerprint of its content, and the schedule records it stood for.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SyncedRecord {
  std::string rid;     // the instance of a series it is ("20270105T100000"); empty for a single event
  std::string record;  // the schedule record, as it was in the schedule
};

struct SyncedItem {
  std::string uid;
  std::string file;  // the item's file name in the vdir
  uint64_t fingerprint = 0;
  std::vector<SyncedRecord> records;
};

struct SyncState {
  std::map<std::string, SyncedItem> items;  // by UID
};

enum class StateRead : uint8_t { read, missing, corrupt };

// The state of vdir (its absolute path) from the state file at path.
StateRead read_sync_state(const std::string& path, const std::string& vdir, SyncState* state);

// Replaces the state of vdir in the state file at path (the other vdirs' states kept), through a
// temporary file and a rename.
bool write_sync_state(const std::string& path, const std::string& vdir, const SyncState& state);
