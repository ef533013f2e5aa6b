#include "engine/platform/audio/PcmDecoder.hpp"

#include <cstring>
#include <memory>

#if !defined(__EMSCRIPTEN__) && __has_include(<mpg123.h>) && __has_include(<dlfcn.h>)
#define LUMI_HAVE_MPG123 1
#include <dlfcn.h>
#include <mpg123.h>
#endif

namespace lumi {
namespace {

#ifdef LUMI_HAVE_MPG123
// The few libmpg123 calls a decode needs, looked up once per process. The library is the one SDL_mixer
// links, so it is usually in memory already; the game does not link it, it looks the calls up by name.
#define LUMI_SYMBOL_NAME_(name) #name
#define LUMI_SYMBOL_NAME(name) LUMI_SYMBOL_NAME_(name)  // expands the header's renames (mpg123_param2)

class Mpg123 {
public:
    static const Mpg123* get() {
        static const Mpg123 library;
        return library.m_handle ? &library : nullptr;
    }
    ~Mpg123() {
        if (m_library) dlclose(m_library);
    }
    Mpg123(const Mpg123&) = delete;
    Mpg123& operator=(const Mpg123&) = delete;

    decltype(&::mpg123_new) create = nullptr;
    decltype(&::mpg123_delete) destroy = nullptr;
    decltype(&::mpg123_param) param = nullptr;
    decltype(&::mpg123_rates) rates = nullptr;
    decltype(&::mpg123_format_none) formatNone = nullptr;
    decltype(&::mpg123_format) format = nullptr;
    decltype(&::mpg123_open_feed) openFeed = nullptr;
    decltype(&::mpg123_feed) feed = nullptr;
    decltype(&::mpg123_read) read = nullptr;
    decltype(&::mpg123_getformat) getFormat = nullptr;
    decltype(&::mpg123_strerror) describe = nullptr;

private:
    Mpg123() {
        m_library = dlopen("libmpg123.so.0", RTLD_LAZY | RTLD_LOCAL);
        if (!m_library) return;
        decltype(&::mpg123_init) init = nullptr;
        bool found = bind(init, LUMI_SYMBOL_NAME(mpg123_init)) && bind(create, LUMI_SYMBOL_NAME(mpg123_new)) &&
                     bind(destroy, LUMI_SYMBOL_NAME(mpg123_delete)) &&
                     bind(param, LUMI_SYMBOL_NAME(mpg123_param)) && bind(rates, LUMI_SYMBOL_NAME(mpg123_rates)) &&
                     bind(formatNone, LUMI_SYMBOL_NAME(mpg123_format_none)) &&
                     bind(format, LUMI_SYMBOL_NAME(mpg123_format)) &&
                     bind(openFeed, LUMI_SYMBOL_NAME(mpg123_open_feed)) &&
                     bind(feed, LUMI_SYMBOL_NAME(mpg123_feed)) && bind(read, LUMI_SYMBOL_NAME(mpg123_read)) &&
                     bind(getFormat, LUMI_SYMBOL_NAME(mpg123_getformat)) &&
                     bind(describe, LUMI_SYMBOL_NAME(mpg123_strerror));
        // Old versions need the one-time set-up before any handle; it runs here, once, before any thread
        // can use the library.
        if (found && init() == MPG123_OK) m_handle = m_library;
    }
    template <typename Function>
    bool bind(Function& function, const char* name) {
        function = reinterpret_cast<Function>(dlsym(m_library, name));
        return function != nullptr;
    }

    void* m_library = nullptr;
    void* m_handle = nullptr;  // the library, once every call was found
};

struct HandleDeleter {
    const Mpg123* library;
    void operator()(mpg123_handle* handle) const { library->destroy(handle); }
};

// 16-bit samples at the file's own rate and channels, or nothing.
std::optional<std::vector<std::uint8_t>> decodeMp3(std::span<const std::uint8_t> file, PcmFormat& source,
                                                   std::string& error) {
    const Mpg123* mpg = Mpg123::get();
    if (!mpg) {
        error = "no MP3 decoder (libmpg123 not found)";
        return std::nullopt;
    }
    int status = MPG123_OK;
    std::unique_ptr<mpg123_handle, HandleDeleter> handle(mpg->create(nullptr, &status), HandleDeleter{mpg});
    if (!handle) {
        error = "the MP3 decoder did not start";
        return std::nullopt;
    }
    mpg123_handle* h = handle.get();
    mpg->param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);  // junk between frames is ours to report, not its
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg->rates(&rates, &rateCount);
    mpg->formatNone(h);
    for (size_t i = 0; i < rateCount; ++i)
        mpg->format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg->openFeed(h) != MPG123_OK || mpg->feed(h, file.data(), file.size()) != MPG123_OK) {
        error = mpg->describe(h);
        return std::nullopt;
    }

    std::vector<std::uint8_t> samples;
    std::uint8_t block[32 * 1024];
    bool formatKnown = false;
    for (;;) {
        size_t done = 0;
        status = mpg->read(h, block, sizeof block, &done);
        if (done > 0 && formatKnown) samples.insert(samples.end(), block, block + done);
        if (status == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg->getFormat(h, &rate, &channels, &encoding);
            // A stream that changes its rate or channels midway keeps what came in the first format.
            if (formatKnown && (rate != source.frequency || channels != source.channels)) break;
            source = PcmFormat{AUDIO_S16SYS, channels, static_cast<int>(rate)};
            formatKnown = true;
        } else if (status == MPG123_NEED_MORE || status == MPG123_DONE) {
            break;  // every byte of the file was fed at once: wanting more is its end
        } else if (status != MPG123_OK) {
            if (!samples.empty()) break;  // a damaged tail: keep what played
            error = mpg->describe(h);
            return std::nullopt;
        }
    }
    if (!formatKnown || samples.empty()) {
        error = "no MPEG audio frames in the file";
        return std::nullopt;
    }
    return samples;
}
#else
std::optional<std::vector<std::uint8_t>> decodeMp3(std::span<const std::uint8_t>, PcmFormat&, std::string& error) {
    error = "no MP3 decoder in this build";
    return std::nullopt;
}
#endif

std::optional<std::vector<std::uint8_t>> decodeWav(std::span<const std::uint8_t> file, PcmFormat& source,
                                                   std::string& error) {
    SDL_RWops* memory = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!memory || !SDL_LoadWAV_RW(memory, 1, &spec, &buffer, &length)) {
        error = SDL_GetError();
        return std::nullopt;
    }
    std::vector<std::uint8_t> samples(buffer, buffer + length);
    SDL_FreeWAV(buffer);
    source = PcmFormat{spec.format, spec.channels, spec.freq};
    return samples;
}

std::optional<std::vector<std::uint8_t>> convert(std::vector<std::uint8_t> samples, const PcmFormat& from,
                                                 const PcmFormat& to, std::string& error) {
    if (from != to) {
        // One conversion of the whole sound (an SDL_AudioStream of this SDL holds back its last samples).
        SDL_AudioCVT cvt;
        const int built = SDL_BuildAudioCVT(&cvt, from.format, static_cast<Uint8>(from.channels), from.frequency,
                                            to.format, static_cast<Uint8>(to.channels), to.frequency);
        if (built < 0) {
            error = SDL_GetError();
            return std::nullopt;
        }
        cvt.len = static_cast<int>(samples.size());
        samples.resize(samples.size() * static_cast<size_t>(cvt.len_mult));
        cvt.buf = samples.data();
        if (SDL_ConvertAudio(&cvt) != 0) {
            error = SDL_GetError();
            return std::nullopt;
        }
        samples.resize(static_cast<size_t>(cvt.len_cvt));
    }
    samples.resize(samples.size() - samples.size() % static_cast<size_t>(to.frameBytes()));
    samples.shrink_to_fit();  // the clip budget counts the samples, so they hold no more than that
    if (samples.empty()) {
        error = "no samples in the file";
        return std::nullopt;
    }
    return samples;
}

bool isWave(std::span<const std::uint8_t> file) {
    return file.size() >= 12 && std::memcmp(file.data(), "RIFF", 4) == 0 &&
           std::memcmp(file.data() + 8, "WAVE", 4) == 0;
}

// An ID3v2 tag or an MPEG audio frame header in front: anything else (an Ogg file, text) is not handed to
// the MP3 decoder, which would search it for frames.
bool looksLikeMp3(std::span<const std::uint8_t> file) {
    if (file.size() >= 3 && std::memcmp(file.data(), "ID3", 3) == 0) return true;
    return file.size() >= 2 && file[0] == 0xFF && (file[1] & 0xE0) == 0xE0;
}

}  // namespace

bool pcmDecoderReadsMp3() {
#ifdef LUMI_HAVE_MPG123
    return Mpg123::get() != nullptr;
#else
    return false;
#endif
}

std::optional<std::vector<std::uint8_t>> decodePcm(std::span<const std::uint8_t> file, const PcmFormat& device,
                                                   std::string& error) {
    PcmFormat source;
    std::optional<std::vector<std::uint8_t>> samples;
    if (isWave(file))
        samples = decodeWav(file, source, error);
    else if (looksLikeMp3(file))
        samples = decodeMp3(file, source, error);
    else
        error = "neither a WAVE nor an MP3 file";
    if (!samples) return std::nullopt;
    return convert(std::move(*samples), source, device, error);
}

}  // namespace lumi
