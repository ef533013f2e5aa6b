/*
 * Replaces a file by filling a temporary one in the same directory and renaming it over the
 * target, and clears away temporary files that interrupted writes left. The two halves share one
 * naming scheme, target name plus marker plus process id plus six random characters: the writer
 * builds it and the sweep takes it apart to learn who wrote the file. Errors before the rename
 * remove the temporary file, while those after it only report, because the new contents are
 * already in place.
 */
#include "engine/storage/detail/AtomicFile.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace lumi::detail {
namespace {

// The writer and the sweep must agree on this text, or leftovers would no longer be recognised.
constexpr const char* kTempMarker = ".tmp-";

// "a.plist" gives ".", "/a.plist" gives "/" and "/data/a.plist" gives "/data".
std::string parentDir(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Runs the hook for a step: the errno it injects, or 0.
int injected(const WriteFaultHook& hook, WriteStage stage) { return hook ? hook(stage) : 0; }

// Returns false every time, so a caller can report and leave in one statement.
bool fail(std::string& error, WriteStage stage, int err) {
    error = std::string(writeStageName(stage)) + " failed: " + std::strerror(err);
    return false;
}

// A single write may take only part of the data, so the loop advances by what was accepted and
// retries when a signal interrupts it. `err` is set only on failure.
bool writeAll(int fd, const char* data, size_t size, int& err) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

const char* writeStageName(WriteStage stage) {
    switch (stage) {
        case WriteStage::Open:
            return "creating the temporary file";
        case WriteStage::Write:
            return "writing";
        case WriteStage::Sync:
            return "syncing";
        case WriteStage::Close:
            return "closing";
        case WriteStage::Rename:
            return "renaming into place";
        case WriteStage::SyncDir:
            return "syncing the directory";
    }
    return "?";
}

bool writeFileAtomically(const std::string& path, std::string_view bytes, const WriteFaultHook& hook,
                         std::string& error, bool* replaced, bool durable) {
    // Reset before anything can fail, so each early return reports that the target was not
    // replaced.
    if (replaced) *replaced = false;
    std::string dir = parentDir(path);
    {
        std::error_code ec;
        // The error is ignored here: if the directory is still missing, creating the temporary
        // file fails and reports it.
        std::filesystem::create_directories(dir, ec);  // a fresh --data-dir may not exist yet
    }

    // Created exclusively (mkstemp) in the target's folder, under a name that carries the writer's process
    // id: another copy of the game on the same folder can tell a live writer's file from a dead one's.
    std::string tmpl = path + kTempMarker + std::to_string(::getpid()) + "-XXXXXX";
    // mkstemp overwrites the six X characters in place, so it needs a writable, null-terminated
    // buffer.
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    if (int err = injected(hook, WriteStage::Open)) return fail(error, WriteStage::Open, err);
    int fd = ::mkstemp(name.data());
    if (fd < 0) return fail(error, WriteStage::Open, errno);
    std::string tmp(name.data());

    // Callers pass errno as an argument, so it is captured before close and unlink can change it.
    auto abandon = [&](WriteStage stage, int err) {
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        return fail(error, stage, err);
    };

    // Splitting lets the hook fail with part of the data written: 5 bytes go out as 2, then 3.
    size_t half = bytes.size() / 2;
    int err = 0;
    if (!writeAll(fd, bytes.data(), half, err)) return abandon(WriteStage::Write, err);
    if ((err = injected(hook, WriteStage::Write))) return abandon(WriteStage::Write, err);
    if (!writeAll(fd, bytes.data() + half, bytes.size() - half, err)) return abandon(WriteStage::Write, err);

    if ((err = injected(hook, WriteStage::Sync))) return abandon(WriteStage::Sync, err);
    // Must precede the rename, otherwise a power cut could leave the target's name on contents
    // that never reached the disk.
    if (durable && ::fsync(fd) != 0) return abandon(WriteStage::Sync, errno);

    if ((err = injected(hook, WriteStage::Close))) return abandon(WriteStage::Close, err);
    int closed = ::close(fd);
    // Cleared before the check so that abandon does not close the same descriptor twice.
    fd = -1;
    if (closed != 0) return abandon(WriteStage::Close, errno);

    if ((err = injected(hook, WriteStage::Rename))) return abandon(WriteStage::Rename, err);
    if (::rename(tmp.c_str(), path.c_str()) != 0) return abandon(WriteStage::Rename, errno);
    if (replaced) *replaced = true;
    if (!durable) return true;

    // The new file is in place; a failed directory sync only weakens the guarantee across a power cut.
    if ((err = injected(hook, WriteStage::SyncDir))) return fail(error, WriteStage::SyncDir, err);
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return fail(error, WriteStage::SyncDir, errno);
    int synced = ::fsync(dfd);
    // Kept because the close below may change errno.
    int syncErr = errno;
    ::close(dfd);
    if (synced != 0) return fail(error, WriteStage::SyncDir, syncErr);
    return true;
}

void removeStaleTempFiles(const std::string& path, std::chrono::seconds oldAfter) {
    namespace fs = std::filesystem;
    std::string dir = parentDir(path);
    std::string prefix = fs::path(path).filename().string() + kTempMarker;
    const auto now = fs::file_time_type::clock::now();
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // The six characters are the random suffix; the length test also keeps remove_suffix below
        // within bounds.
        if (!name.starts_with(prefix) || name.size() < prefix.size() + 6) continue;
        // "<pid>-XXXXXX" since writers name themselves; a bare "XXXXXX" was left by an older build, which
        // nothing writes any more.
        std::string_view writer(name);
        // For "a.plist.tmp-4321-Ab12Cd" this leaves "4321-", and the dash is cut next.
        writer.remove_prefix(prefix.size());
        writer.remove_suffix(6);
        bool writerGone = writer.empty();
        if (!writer.empty() && writer.back() == '-') {
            writer.remove_suffix(1);
            long pid = 0;
            auto [end, parseErr] = std::from_chars(writer.data(), writer.data() + writer.size(), pid);
            // The whole text must be a positive number; kill gives zero and negative ids a meaning
            // for process groups.
            if (parseErr != std::errc() || end != writer.data() + writer.size() || pid <= 0) continue;
            // Signal 0 delivers nothing and only tests for the process. Only ESRCH proves it gone;
            // a refusal for lack of permission means it is running.
            writerGone = pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
        } else if (!writer.empty()) {
            continue;  // not one of ours
        }
        std::error_code timeEc;
        auto written = fs::last_write_time(it->path(), timeEc);
        // An unreadable time counts as not old. Age also catches leftovers whose process id now
        // belongs to another program.
        const bool old = !timeEc && now - written > oldAfter;
        if (writerGone || old) {
            std::error_code rmEc;
            fs::remove(it->path(), rmEc);
        }
    }
}

}  // namespace lumi::detail
