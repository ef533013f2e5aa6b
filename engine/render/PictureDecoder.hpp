#pragma once
// Pictures decoded on worker threads, so that building a scene never waits for its pictures: the scene
// asks for them while the round fade runs, the frames upload them as they come in, and a picture that is
// drawn before it is ready is waited for then (or decoded on the spot if no worker has reached it yet).
//
//   PictureDecoder::instance().submit(name, bytes)   queues a decode; the job is shared with the caller
//   job->isDone()                                    whether the pixels are there (never waits)
//   job->take()                                      the pixels (nothing for bytes that would not decode),
//                                                    once; waits for a worker that has started on it
//   PictureDecoder::instance().shutdown()            finishes the running decodes and stops the workers;
//                                                    jobs still queued are decoded by whoever takes them,
//                                                    and a later submit starts the workers again
//
// A job that nobody holds any more is skipped. Decoded pixels that wait for the device are capped (see
// waitingBytes): the workers decode ahead of the uploads by a few pictures, not by a whole scene. Workers start
// with the first job (three, or fewer on a machine with fewer cores). Everything here is thread-safe;
// Image::decode is the only work done off the engine thread.
//
// A build without threads (the browser's, LUMI_SINGLE_THREAD) starts no workers: decodeQueued(), which
// the texture cache calls once a frame, decodes queued jobs on the engine thread within a time budget,
// and take() still decodes a job nobody has reached on the spot.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Image.hpp"
#include "engine/platform/OpaqueBlocks.hpp"
#include "engine/render/VisibleTiles.hpp"

namespace lumi {

// What drawing needs to know of a picture's pixels, found once: on the decode worker when the picture was
// decoded ahead, else where it is decoded.
struct PictureFacts {
    bool opaque = false;   // every pixel
    PixelRect opaqueCore;  // Image::opaqueCore
    OpaqueBlocks opaqueBlocks;
    std::vector<PixelRect> opaqueCores;  // OpaqueBlocks::picturesCores
    VisibleTiles visibleTiles;           // none for an opaque picture
};
PictureFacts examinePicture(const Image& image);

class DecodeJob {
public:
    DecodeJob(std::string name, std::vector<uint8_t> bytes) : m_name(std::move(name)), m_bytes(std::move(bytes)) {}
    ~DecodeJob();
    DecodeJob(const DecodeJob&) = delete;
    DecodeJob& operator=(const DecodeJob&) = delete;

    const std::string& name() const { return m_name; }
    bool isDone() const;
    // The decoded pixels and what they show of themselves; waits or decodes here as needed.
    struct Result {
        std::optional<Image> image;
        PictureFacts facts;
    };
    Result take();

private:
    friend class PictureDecoder;
    enum class State { Queued, Running, Done };
    // The caller that moves the job from Queued to Running decodes it.
    bool claim();
    void run();

    mutable std::mutex m_mutex;
    std::condition_variable m_doneSignal;
    State m_state = State::Queued;
    std::string m_name;
    std::vector<uint8_t> m_bytes;
    Result m_result;
    size_t m_heldBytes = 0;  // of m_result's pixels, counted as waiting until taken
};

class PictureDecoder {
public:
    static PictureDecoder& instance();
    ~PictureDecoder();

    std::shared_ptr<DecodeJob> submit(std::string name, std::vector<uint8_t> bytes);
    void shutdown();
    // Threadless builds: decodes queued jobs here until budgetMs has passed (at least one when any is
    // queued); returns how many. With workers it does nothing.
    int decodeQueued(double budgetMs);
    // Jobs handed to workers so far (for tests and benchmarks).
    uint64_t submitted() const;
    // Bytes of decoded pixels no one has taken yet. Workers start no new decode while they pass 8 MB
    // (a picture wanted now is decoded by whoever wants it, as before).
    static size_t waitingBytes();

private:
    PictureDecoder() = default;
    void work();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::weak_ptr<DecodeJob>> m_queue;
    std::vector<std::thread> m_workers;
    bool m_stopped = false;
    uint64_t m_submitted = 0;
};

}  // namespace lumi
