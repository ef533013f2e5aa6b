#include "engine/render/TextureCache.hpp"

#include "engine/render/PictureDecoder.hpp"

#include <algorithm>
#include <chrono>

#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/TransitionScene.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/storage/FileUtils.hpp"

namespace lumi {

TextureCache* TextureCache::getInstance() {
    static TextureCache s;
    return &s;
}

namespace {

// Textures the sprites of a scene show (the cache's stamp misses a texture handed from sprite to sprite).
void collectSpriteTextures(const Node& node, std::vector<const Texture*>& out) {
    if (auto* sprite = dynamic_cast<const Sprite*>(&node); sprite && sprite->getTexture())
        out.push_back(sprite->getTexture());
    for (const auto& child : node.getChildren()) collectSpriteTextures(*child, out);
}

uint64_t currentFrame() { return Director::getInstance()->getFrameCount(); }

}  // namespace

TextureCache::TextureCache() {
    Director* director = Director::getInstance();
    director->addSceneSwapListener([] { getInstance()->removeUnusedTextures(); });
    director->addOutgoingHiddenListener(
        [](TransitionScene& transition) { getInstance()->releaseOutgoingPictures(transition); });
}

TexturePtr TextureCache::addImage(std::string_view file) {
    if (auto it = m_textures.find(file); it != m_textures.end()) {
        Texture* tex = it->second.texture.get();
        tex->markAsked(currentFrame());
        redecodeIfReleased(*it);
        return it->second.texture;
    }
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
    tex->markAsked(currentFrame());
    m_textures.emplace(std::string(file), Entry{tex});
    return tex;
}

TexturePtr TextureCache::addImage(const std::string& key, Image image) {
    if (auto it = m_textures.find(key); it != m_textures.end()) return it->second.texture;
    if (image.empty()) return nullptr;
    TexturePtr tex = Texture::createWithImage(key, std::move(image));
    tex->markAsked(currentFrame());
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
    Texture::destroyAllRetiredCopies();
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
    // Textures let go of are destroyed a slice per frame too (a scene's at once took milliseconds).
    Texture::destroyRetiredCopies(kRetireBudgetMs);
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

void TextureCache::releaseOutgoingPictures(const TransitionScene& transition) {
    // The incoming scene was built in the transition's first frame and asked for its pictures then; a
    // picture asked for before and shown by none of its sprites is the outgoing scene's alone. Its GPU
    // copy goes now rather than when the change ends (the entry stays: asked for again, it decodes again).
    // A scene pushed over comes back later: its pictures stay.
    if (transition.getOutScene() && Director::getInstance()->isSceneOnStack(transition.getOutScene())) return;
    std::vector<const Texture*> incoming;
    if (const Scene* in = transition.getInScene()) collectSpriteTextures(*in, incoming);
    for (auto& [key, entry] : m_textures) {
        Texture* tex = entry.texture.get();
        if (entry.kept || !tex->isFile() || tex->lastAskedFrame() >= transition.getStartFrame()) continue;
        if (std::find(incoming.begin(), incoming.end(), tex) != incoming.end()) continue;
        tex->releaseFileCopy();
    }
}

void TextureCache::redecodeIfReleased(std::pair<const std::string, Entry>& entry) {
    Texture& tex = *entry.second.texture;
    if (!tex.isFile() || tex.isDecodePending()) return;
    Renderer& renderer = Renderer::getInstance();
    GpuDevice* device = renderer.usesOnDemandDevice() ? nullptr : renderer.currentDevice();
    if (!device || tex.gpuIfPresent(*device) || !tex.wasReleased()) return;
    auto bytes = FileUtils::getInstance()->readFile(entry.first);
    if (!bytes) return;
    tex.decodeLater(std::move(*bytes));
    m_uploads.push_back(entry.first);
}

void TextureCache::keepAcrossScenes(std::string_view key) {
    if (auto it = m_textures.find(key); it != m_textures.end()) it->second.kept = true;
}

}  // namespace lumi
