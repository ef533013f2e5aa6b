#pragma once
// A node that shows one skeleton instance and plays its animations: its own Skeleton pose and
// AnimationState on shared SkeletonData. It updates itself every frame while running (pose from the
// state, then world transforms) and draws its region and mesh attachments as textured triangles.
//
// Placement: the node's position is where the skeleton's origin sits. Its content size is the box
// around the setup pose, so bounding boxes and hit tests cover the figure; the anchor point is set
// to the skeleton's origin inside that box (scale and rotation turn about it).
//
// Made from files or data that failed to load, it is an empty node: it draws nothing and every
// animation call is a logged no-op (null results), never a crash.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Node.hpp"
#include "engine/render/Texture.hpp"
#include "engine/skeleton/AnimationState.hpp"
#include "engine/skeleton/Skeleton.hpp"
#include "engine/skeleton/SkeletonData.hpp"
#include "engine/skeleton/SkeletonDrawList.hpp"

namespace lumi {

class SkeletonAnimation : public Node {
public:
    // Shares `data` (loaded once, e.g. through the game's cache).
    static Ref<SkeletonAnimation> createWithData(Ref<const SkeletonData> data);
    // Loads the atlas, then the skeleton at `scale`. Logs and returns an empty node on failure.
    static Ref<SkeletonAnimation> createWithFiles(std::string_view skeletonFile, std::string_view atlasFile,
                                                  float scale = 1);

    SkeletonAnimation();
    ~SkeletonAnimation() override;

    bool isEmpty() const { return !m_skeleton; }

    // --- tracks (see AnimationState.hpp for the queue and mix rules)
    TrackEntry* setAnimation(int track, std::string_view name, bool loop);
    TrackEntry* addAnimation(int track, std::string_view name, bool loop, float delay = 0);
    // The track's playing entry (null when empty); its next() is the queued follow-up.
    TrackEntry* getCurrent(int track = 0) const;
    void clearTracks();
    void clearTrack(int track = 0);
    void setTimeScale(float scale);
    float getTimeScale() const;
    void setMix(std::string_view from, std::string_view to, float seconds);
    void setDefaultMix(float seconds);
    void setListener(AnimationState::Listener listener);

    // --- pose
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    bool setSkin(std::string_view skinName);
    bool setAttachment(std::string_view slotName, std::string_view attachmentName);

    // Null when empty.
    Skeleton* getSkeleton() { return m_skeleton.get(); }
    const Skeleton* getSkeleton() const { return m_skeleton.get(); }
    AnimationState* getState() { return m_state.get(); }
    const SkeletonData* getSkeletonData() const { return m_data.get(); }
    // Box around what the current pose draws, in this node's space.
    Rect getSkeletonBounds() const;

    // --- node hooks
    void update(float dt) override;
    void draw(RenderContext& ctx, const Affine& world, uint8_t displayedOpacity) override;
    const char* typeName() const override { return "SkeletonAnimation"; }
    // Adds "skeleton" (data name or null), "timeScale" and "animations": per track with an entry,
    // {"track", "current", "loop", "time", "queued": [names in order]}.
    void describe(nlohmann::json& out) const override;

private:
    void initWithData(Ref<const SkeletonData> data);
    // Node space = skeleton space shifted so the setup box starts at (0, 0).
    Affine skeletonToNode() const { return {1, 0, 0, 1, -m_setupOrigin.x, -m_setupOrigin.y}; }
    // Hands the built triangles to the renderer.
    void submit(RenderContext& ctx, const Affine& world);
    Texture* pageTexture(const AtlasPage* page);
    Rect regionCore(const Texture& page, const AtlasRegion& region, const GpuDevice& device);
    void warnEmpty(const char* what);

    Ref<const SkeletonData> m_data;
    std::unique_ptr<Skeleton> m_skeleton;
    std::unique_ptr<AnimationState> m_state;
    SkeletonDrawList m_drawList;
    std::vector<TexturePtr> m_pageTextures;  // per atlas page, loaded on first draw
    std::vector<bool> m_pageTried;
    // Per atlas region: the opaque part of its page's pixels (page pixels), found once the page is decoded.
    std::vector<Rect> m_regionCores;
    std::vector<bool> m_regionCoreKnown;
    std::vector<RenderContext::FlatQuad> m_flatQuads;  // submit()'s, kept for the next frame
    Vec2 m_setupOrigin;                                // bottom-left of the setup-pose box, skeleton space
    bool m_warnedEmpty = false;
};

}  // namespace lumi
