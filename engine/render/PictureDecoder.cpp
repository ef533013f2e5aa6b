#include "engine/render/PictureDecoder.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <utility>

#include "engine/platform/SdlWorkerThreads.hpp"

namespace lumi {
namespace {

// Pixels decoded and not yet taken to the device. Workers hold off past the cap: decoding a whole scene
// ahead when the uploads take a few per frame only piles up megabytes nobody can use yet. Constant-
// initialised and trivially destroyed, as jobs may go at exit after the decoder.
std::atomic<size_t> g_waitingBytes{0};
constexpr size_t kWaitingCap = size_t{8} << 20;

size_t pixelBytes(const DecodeJob::Result& r) { return r.image ? r.image->pixels().size() : 0; }

}  // namespace

size_t PictureDecoder::waitingBytes() { return g_waitingBytes.load(); }

DecodeJob::~DecodeJob() { g_waitingBytes.fetch_sub(m_heldBytes); }

bool DecodeJob::isDone() const {
    std::lock_guard lock(m_mutex);
    return m_state == State::Done;
}

bool DecodeJob::claim() {
    std::lock_guard lock(m_mutex);
    if (m_state != State::Queued) return false;
    m_state = State::Running;
    return true;
}

PictureFacts examinePicture(const Image& image) {
    PictureFacts facts;
    facts.opaque = image.isOpaque();
    facts.opaqueBlocks = OpaqueBlocks(image);
    facts.opaqueCore = facts.opaqueBlocks.largestWithin({0, 0, image.width(), image.height()});
    facts.opaqueCores = facts.opaqueBlocks.picturesCores();
    if (!facts.opaque) facts.visibleTiles = findVisibleTiles(image);
    return facts;
}

void DecodeJob::run() {
    // Only the claiming thread gets here, and nobody reads the bytes or the result until Done.
    Result result;
    result.image = Image::decodeForDrawing(m_bytes);
    if (result.image) result.facts = examinePicture(*result.image);
    std::vector<uint8_t>().swap(m_bytes);  // the file's bytes are not needed any more
    {
        std::lock_guard lock(m_mutex);
        m_result = std::move(result);
        m_heldBytes = pixelBytes(m_result);
        g_waitingBytes.fetch_add(m_heldBytes);
        m_state = State::Done;
    }
    m_doneSignal.notify_all();
}

DecodeJob::Result DecodeJob::take() {
    if (claim()) run();  // no worker has reached it: faster to decode it here than to wait in line
    std::unique_lock lock(m_mutex);
    m_doneSignal.wait(lock, [this] { return m_state == State::Done; });
    g_waitingBytes.fetch_sub(std::exchange(m_heldBytes, 0));
    return std::move(m_result);
}

PictureDecoder& PictureDecoder::instance() {
    static PictureDecoder decoder;
    return decoder;
}

PictureDecoder::~PictureDecoder() { shutdown(); }

std::shared_ptr<DecodeJob> PictureDecoder::submit(std::string name, std::vector<uint8_t> bytes) {
    auto job = std::make_shared<DecodeJob>(std::move(name), std::move(bytes));
    {
        std::lock_guard lock(m_mutex);
#ifndef LUMI_SINGLE_THREAD
        if (m_workers.empty()) {
            m_stopped = false;
            const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
            const unsigned count = std::clamp(cores - 1, 1u, 3u);
            settleSdlBeforeWorkerThreads();
            for (unsigned i = 0; i < count; ++i)
                m_workers.emplace_back([this] {
                    work();
                    endSdlWorkerThread();
                });
        }
#endif
        m_queue.push_back(job);
        ++m_submitted;
    }
    m_wake.notify_one();
    return job;
}

void PictureDecoder::work() {
    for (;;) {
        std::shared_ptr<DecodeJob> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopped || !m_queue.empty(); });
            if (m_stopped) return;
            if (g_waitingBytes.load() >= kWaitingCap) {
                // Taking pixels does not signal (it may happen after the decoder is gone): look again soon.
                m_wake.wait_for(lock, std::chrono::milliseconds(2));
                continue;
            }
            job = m_queue.front().lock();
            m_queue.pop_front();
        }
        if (job && job->claim()) job->run();
    }
}

void PictureDecoder::shutdown() {
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_queue.clear();  // queued jobs stay Queued: take() decodes them on the spot
        workers.swap(m_workers);
    }
    m_wake.notify_all();
    for (auto& t : workers) t.join();
}

int PictureDecoder::decodeQueued(double budgetMs) {
#ifdef LUMI_SINGLE_THREAD
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    int decoded = 0;
    for (;;) {
        if (decoded > 0 && std::chrono::duration<double, std::milli>(Clock::now() - start).count() >= budgetMs)
            break;
        std::shared_ptr<DecodeJob> job;
        {
            std::lock_guard lock(m_mutex);
            if (m_queue.empty()) break;
            job = m_queue.front().lock();
            m_queue.pop_front();
        }
        if (job && job->claim()) {
            job->run();
            ++decoded;
        }
    }
    return decoded;
#else
    (void)budgetMs;
    return 0;
#endif
}

uint64_t PictureDecoder::submitted() const {
    std::lock_guard lock(m_mutex);
    return m_submitted;
}

}  // namespace lumi
