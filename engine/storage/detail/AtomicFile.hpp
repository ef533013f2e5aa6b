#pragma once
// Replacing a file so that a crash or a full disk never leaves a half-written one behind: the bytes go to a
// temporary file in the same directory, which is synced and then renamed over the target; the directory is
// synced last so the rename itself survives a power cut.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace lumi::detail {

// The steps of one atomic write, in order. Write is reported after half of the bytes are written.
enum class WriteStage { Open, Write, Sync, Close, Rename, SyncDir };
const char* writeStageName(WriteStage stage);

// Test hook: called before each step; a non-zero errno value makes that step fail as if the system had
// returned it (ENOSPC in the middle of the write, EIO at sync, ...).
using WriteFaultHook = std::function<int(WriteStage)>;

// True once the new contents are in place and synced. On failure `error` says which step failed and why and
// no temporary file is left; the target is untouched unless only the final directory sync failed, which
// `replaced` (when given) tells apart: it is true whenever the rename happened.
// `durable` false skips both syncs (files that need not survive a power cut, such as the state dump): the
// temporary file is still created exclusively and renamed into place.
bool writeFileAtomically(const std::string& path, std::string_view bytes, const WriteFaultHook& hook,
                         std::string& error, bool* replaced = nullptr, bool durable = true);

// Removes temporary files an interrupted write of `path` left: those whose writer (named by the process id
// in the file name) is no longer running, and any older than `oldAfter`. A file another running copy of the
// game is writing right now is left alone.
void removeStaleTempFiles(const std::string& path, std::chrono::seconds oldAfter = std::chrono::hours(1));

}  // namespace lumi::detail
