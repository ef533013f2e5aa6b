#include "engine/render/TextureCache.hpp"

#include "engine/render/PictureDecoder.hpp"

#include <chrono>

#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/storage/FileUtils.hpp"

namespace lumi {

TextureCache* TextureCache::getInstance() {
    static TextureCache s;
    return &s;
}

TextureCache::TextureCache() {
    Director::getInstance()->addSceneSwapListener([] { getInstance()->removeUnusedTextures(); });
}

TexturePtr TextureCache::addImage(std::string_view file) {
    if (auto it = m_textures.find(file); it != m_textures.end()) return it->second.texture;
    if (file.empty()) return nullptr;
    auto bytes = FileUtils::getInstance()->readFile(file);  // logs and records a missing file
    if (!bytes) return nullptr;
    // A window's device gets the pixels at once; a headless run's on-demand device (made for a screenshot or
    // a render target) decodes a picture only when it is first drawn, as if it had no device.
    Renderer& renderer = Renderer::getInstance();
    GpuDevice* device = renderer.usesOnDemandDevice() ? nullptr : renderer.currentDevice();
    TexturePtr tex;
    const std::string name(file);
    if (auto geometry = Image::probeGeometry(*bytes, name.c_str())) {
        tex = Texture::createFromFile(name, *geometry);
        if (device) {
            tex->decodeLater(std::move(*bytes));
            m_uploads.emplace_back(file);
        }
    }
    if (!tex) {
        logLine("render: %.*s is not a readable image", int(file.size()), file.data());
        return nullptr;
    }
    m_textures.emplace(std::string(file), Entry{tex});
    return tex;
}

TexturePtr TextureCache::addImage(const std::string& key, Image image) {
    if (auto it = m_textures.find(key); it != m_textures.end()) return it->second.texture;
    if (image.empty()) return nullptr;
    TexturePtr tex = Texture::createWithImage(key, std::move(image));
    m_textures.emplace(key, Entry{tex});
    return tex;
}

TexturePtr TextureCache::getTextureForKey(std::string_view key) const {
    auto it = m_textures.find(key);
    return it == m_textures.end() ? nullptr : it->second.texture;
}

void TextureCache::removeTextureForKey(std::string_view key) {
    if (auto it = m_textures.find(key); it != m_textures.end()) m_textures.erase(it);
}

void TextureCache::removeAllTextures() {
    m_textures.clear();
    m_uploads.clear();
}

size_t TextureCache::pendingUploads() const {
    size_t n = 0;
    for (const std::string& key : m_uploads)
        if (auto it = m_textures.find(key); it != m_textures.end() && it->second.texture->isDecodePending()) ++n;
    return n;
}

int TextureCache::uploadDecoded(GpuDevice& device, double budgetMs) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    int uploaded = 0;
    // Without worker threads the decoding shares the frame's budget too.
    PictureDecoder::instance().decodeQueued(budgetMs / 2);
    // In order: the scene's first pictures are the ones it shows first.
    auto it = m_uploads.begin();
    while (it != m_uploads.end()) {
        auto entry = m_textures.find(*it);
        Texture* tex = entry == m_textures.end() ? nullptr : entry->second.texture.get();
        if (!tex || !tex->isDecodePending()) {  // let go meanwhile, or drawn already
            it = m_uploads.erase(it);
            continue;
        }
        if (uploaded > 0 && std::chrono::duration<double, std::milli>(Clock::now() - start).count() >= budgetMs)
            break;
        if (!tex->uploadIfDecoded(device)) {
            ++it;
            continue;
        }
        ++uploaded;
        it = m_uploads.erase(it);
    }
    return uploaded;
}

void TextureCache::removeUnusedTextures() {
    // A count of one is the cache's own reference: no sprite, skeleton or particle system shows it.
    std::erase_if(m_textures,
                  [](const auto& kv) { return !kv.second.kept && kv.second.texture->refCount() == 1; });
}

void TextureCache::keepAcrossScenes(std::string_view key) {
    if (auto it = m_textures.find(key); it != m_textures.end()) it->second.kept = true;
}

}  // namespace lumi
