#pragma once
// Moving schedule records into the archive KV_SCHED.OLD together with the rewrite of
// KV_SCHED.DAT that drops them, so that a record is in one of the two files at every moment,
// whatever stops the program.
//
// The moved lines are appended to KV_SCHED.OLD and synced before KV_SCHED.DAT is rewritten;
// a journal in KV_SCHED.TMP, written first, holds the archive's size and the identity of
// KV_SCHED.DAT. A run that finds the journal left behind cuts the appended lines off again (the
// records are still in KV_SCHED.DAT) when the append is torn or KV_SCHED.DAT is still the file
// the journal names; otherwise they stay. Either way the archive ends as it was or with the
// lines appended whole, and never holds a record twice.
#include <string>

#include "host/posix/dos.h"

// Host paths of the three files.
struct ScheduleArchivePaths {
  std::string schedule;          // KV_SCHED.DAT
  std::string archive;           // KV_SCHED.OLD
  std::string journal;           // KV_SCHED.TMP
  FileRecord* record = nullptr;  // the fault plan of the tests, when there is one
};

// What the journal records.
struct ScheduleArchiveJournal {
  uint64_t keep = 0;      // bytes of the archive that stay; the lines go after them
  uint64_t size = 0;      // the archive's size before (keep plus the end-of-file marks taken off)
  uint64_t end = 0;       // the archive's size once the lines are appended
  bool created = false;   // there was no archive: the append makes it
  DosFileStamp archive;   // the archive before
  DosFileStamp schedule;  // KV_SCHED.DAT before its rewrite
};

// One move of lines into the archive.
class ScheduleArchiveChange {
 public:
  // Appends lines (each ending in a line feed) to the archive, under the journal. A last line
  // of the archive without its line feed gets one first, and DOS end-of-file marks (Ctrl-Z) at
  // its very end are taken off, so that the lines follow what the archive holds. False, with
  // every file as it was, when the archive is no regular file or cannot be written, or a
  // journal is in the way.
  bool begin(const ScheduleArchivePaths& paths, const std::string& lines);
  // Once the rewrite of KV_SCHED.DAT has been tried: keeps the lines in the archive when
  // KV_SCHED.DAT was replaced, else takes them out again; then removes the journal. False when
  // the archive could not be mended (the journal then stays for the next run to finish).
  bool settle();

  // What begin recorded and appended, and the last bytes (up to 64) of what stayed of the
  // archive: enough to bring a copy of the archive up to date the same way.
  const ScheduleArchiveJournal& record() const { return record_; }
  const std::string& appended() const { return block_; }
  const std::string& end_before() const { return end_before_; }

 private:
  ScheduleArchivePaths paths_;
  ScheduleArchiveJournal record_;
  std::string block_, end_before_;
  DosJournal journal_;
};

// Finishes a move that a stopped run left behind (see above). An archive that an earlier version
// of the program left complete in KV_SCHED.TMP becomes KV_SCHED.OLD. Nothing happens when there
// is no journal or a running save holds it.
void recover_schedule_archive(const ScheduleArchivePaths& paths);
