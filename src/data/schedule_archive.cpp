#include "data/schedule_archive.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kJournalName = "KORVEX-ARCHIVE";
constexpr const char* kJournalMark = "KORVEX-ARCHIVE 1\n";
constexpr char kEndOfFile = 0x1A;

std::string stamp_text(const DosFileStamp& s) {
  char text[128];
  std::snprintf(text, sizeof text, "%d %d %" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRId64, s.exists ? 1 : 0,
                s.regular ? 1 : 0, s.device, s.inode, s.size, s.modified_ns);
  return text;
}

std::string journal_text(const ScheduleArchiveJournal& r) {
  char head[128];
  std::snprintf(head, sizeof head, "%" PRIu64 " %" PRIu64 " %" PRIu64 " %d\n", r.keep, r.size, r.end,
                r.created ? 1 : 0);
  return std::string(kJournalMark) + head + stamp_text(r.archive) + "\n" + stamp_text(r.schedule) + "\n";
}

bool parse_stamp(const char* text, DosFileStamp* s) {
  int exists = 0, regular = 0;
  if (std::sscanf(text, "%d %d %" SCNu64 " %" SCNu64 " %" SCNu64 " %" SCNd64, &exists, &regular, &s->device,
                  &s->inode, &s->size, &s->modified_ns) != 6)
    return false;
  s->exists = exists == 1;
  s->regular = regular == 1;
  return true;
}

bool parse_journal(const std::string& text, ScheduleArchiveJournal* r) {
  const std::size_t mark = std::strlen(kJournalMark);
  if (text.compare(0, mark, kJournalMark) != 0) return false;
  const std::size_t second = text.find('\n', mark);
  const std::size_t third = second == std::string::npos ? second : text.find('\n', second + 1);
  if (third == std::string::npos) return false;
  int created = 0;
  if (std::sscanf(text.c_str() + mark, "%" SCNu64 " %" SCNu64 " %" SCNu64 " %d", &r->keep, &r->size, &r->end,
                  &created) != 4)
    return false;
  r->created = created == 1;
  return r->keep <= r->size && r->size <= r->end && parse_stamp(text.c_str() + second + 1, &r->archive) &&
         parse_stamp(text.c_str() + third + 1, &r->schedule);
}

// Puts the archive back as the journal found it, unless the lines were appended whole and
// KV_SCHED.DAT has been replaced since: then they are the only copy of their records and stay.
// (KV_SCHED.DAT is replaced only after the append was synced, so beside a torn append a changed
// KV_SCHED.DAT is someone else's edit, and the records are still there.)
bool undo_unless_replaced(const ScheduleArchivePaths& paths, const ScheduleArchiveJournal& r) {
  const DosFileStamp now = dos_file_stamp(paths.archive);
  if (!now.exists) return true;
  if (now.size >= r.end && !(dos_file_stamp(paths.schedule) == r.schedule)) return true;
  if (r.created) return now.size > r.end || dos_remove_synced(paths.archive, paths.record);
  // Another file under the name, or one shorter than what was kept, is not this change's to mend.
  if (!now.same_file(r.archive) || now.size < r.keep) return true;
  if (now.size == r.size && r.size == r.keep) return true;
  if (!dos_truncate_synced(paths.archive, r.keep, paths.record)) return false;
  if (r.size == r.keep) return true;
  const std::string marks(static_cast<std::size_t>(r.size - r.keep), kEndOfFile);
  bool created = false;
  return dos_append_synced(paths.archive, marks.data(), marks.size(), &created, paths.record);
}

}  // namespace

bool ScheduleArchiveChange::begin(const ScheduleArchivePaths& paths, const std::string& lines) {
  paths_ = paths;
  record_ = {};
  block_.clear();
  end_before_.clear();
  if (paths.schedule.empty() || paths.archive.empty() || paths.journal.empty()) return false;
  recover_schedule_archive(paths);

  record_.archive = dos_file_stamp(paths.archive);
  record_.created = !record_.archive.exists;
  std::string block;
  if (record_.archive.exists) {
    // An archive that is there but is no regular file would be lost by the append; a link
    // another account put under its name, or one to a file not there, is not written through.
    if (!record_.archive.regular) {
      if (paths.record != nullptr) {
        paths.record->last_error = record_.archive.link ? FileError::link_refused : FileError::failed;
        paths.record->last_path = paths.archive;
      }
      return false;
    }
    const std::string end = dos_read_end(paths.archive, 64);
    if (end.size() != std::min<uint64_t>(record_.archive.size, 64)) return false;
    std::size_t marks = 0;
    while (marks < end.size() && end[end.size() - 1 - marks] == kEndOfFile) ++marks;
    if (marks == end.size() && end.size() < record_.archive.size) marks = 0;  // no text in sight
    record_.size = record_.archive.size;
    record_.keep = record_.size - marks;
    if (record_.keep > 0 && end[end.size() - 1 - marks] != '\n') block = "\n";
    end_before_ = end.substr(0, end.size() - marks);
  }
  block += lines;
  record_.end = record_.keep + block.size();
  record_.schedule = dos_file_stamp(paths.schedule);
  journal_.use_record(paths.record);
  if (!journal_.create(paths.journal, journal_text(record_))) return false;

  bool ok = record_.keep == record_.size || dos_truncate_synced(paths.archive, record_.keep, paths.record);
  bool created = false;
  if (ok) ok = dos_append_synced(paths.archive, block.data(), block.size(), &created, paths.record);
  if (!ok) {
    if (undo_unless_replaced(paths, record_)) journal_.remove();
    journal_.release();
    return false;
  }
  block_ = std::move(block);
  return true;
}

bool ScheduleArchiveChange::settle() {
  if (!journal_.held()) return true;
  const bool ok = undo_unless_replaced(paths_, record_) && journal_.remove();
  journal_.release();
  return ok;
}

void recover_schedule_archive(const ScheduleArchivePaths& paths) {
  if (paths.schedule.empty() || paths.archive.empty() || paths.journal.empty()) return;
  DosJournal journal(paths.record);
  std::string text;
  if (journal.take(paths.journal, &text) != DosJournal::Found::taken) return;
  ScheduleArchiveJournal record;
  if (parse_journal(text, &record)) {
    if (undo_unless_replaced(paths, record)) journal.remove();
    return;
  }
  if (text.empty() || text.compare(0, std::strlen(kJournalName), kJournalName) == 0) {
    // A journal cut short is never written (it gets its name only once it is whole); an empty
    // file under the name holds nothing.
    journal.remove();
    return;
  }
  // An earlier version of the program built the whole new archive in KV_SCHED.TMP, rewrote
  // KV_SCHED.DAT and then renamed KV_SCHED.TMP to KV_SCHED.OLD: a file left there is that
  // complete archive, and the rename it was waiting for finishes the move.
  dos_rename_synced(paths.journal, paths.archive, paths.record);
}
