#pragma once
// Textures by content file name, shared by every sprite that shows the file.
//
//   addImage(file)            the cached texture, or a new one read through FileUtils; null when the file is
//                             missing (FileUtils logs it once and records it) or is not an image
//   addImage(key, image)      a texture made in memory, cached under `key`
//   getTextureForKey(key)     cached texture or null
//   removeAllTextures()       forgets every entry; textures still shown by sprites stay alive with them
//   removeUnusedTextures()    forgets the entries nothing but the cache holds (except kept ones); runs by
//                             itself at every scene swap, so a level's pictures go when the level goes
//   releaseOutgoingPictures(t)  frees the GPU copies of the pictures only the outgoing scene of transition
//                             t showed; runs by itself when that scene is hidden (half way through a fade)
//   keepAcrossScenes(key)     an entry removeUnusedTextures() leaves alone (a picture every scene change
//                             shows, such as the transition's mask); removeAllTextures() still drops it
//
// With a GPU device present the file's header is read at once (its size) and its pixels are decoded on a
// worker thread (PictureDecoder); uploadDecoded() takes the finished ones to the device a few at a time,
// once a frame, and a picture drawn before that waits for its decode then. Without a device (headless)
// only the header is read, so sizes (and bounding boxes, hit tests) match a windowed run exactly.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Texture.hpp"

namespace lumi {

class TransitionScene;

class TextureCache {
public:
    static TextureCache* getInstance();

    TexturePtr addImage(std::string_view file);
    TexturePtr addImage(const std::string& key, Image image);
    TexturePtr getTextureForKey(std::string_view key) const;
    void removeTextureForKey(std::string_view key);
    void removeAllTextures();
    void removeUnusedTextures();
    void releaseOutgoingPictures(const TransitionScene& transition);
    void keepAcrossScenes(std::string_view key);
    // Uploads decoded pictures until about `budgetMs` have gone (at least one); the renderer calls it
    // before each frame. Returns how many went up.
    int uploadDecoded(GpuDevice& device, double budgetMs);
    // Pictures asked for whose pixels are still on their way to the device.
    size_t pendingUploads() const;
    size_t size() const { return m_textures.size(); }

private:
    static constexpr double kRetireBudgetMs = 0.5;
    TextureCache();
    struct Entry {
        TexturePtr texture;
        bool kept = false;
    };
    void redecodeIfReleased(std::pair<const std::string, Entry>& entry);
    std::map<std::string, Entry, std::less<>> m_textures;
    std::vector<std::string> m_uploads;  // keys of pictures decoding on a worker, in the order asked for
};

}  // namespace lumi
