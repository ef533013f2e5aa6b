/*
 * Runs a skeleton as a scene node: it builds a pose and an animation state on shared data,
 * advances them on update and turns the pose into textured triangles on draw. initWithData() sets
 * m_data, m_skeleton and m_state together, so a null test on one of them tells whether the node is
 * empty. update() moves time, applies the state to the pose and then refreshes world transforms;
 * draw() rebuilds m_drawList from that pose and submit() sends it batch by batch. Page textures
 * and opaque region areas are found lazily and cached by their index in the atlas.
 */
#include "engine/skeleton/SkeletonAnimation.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/render/RenderContext.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/skeleton/Atlas.hpp"
#include "engine/skeleton/SkeletonJson.hpp"

namespace lumi {

SkeletonAnimation::SkeletonAnimation() = default;
SkeletonAnimation::~SkeletonAnimation() = default;

Ref<SkeletonAnimation> SkeletonAnimation::createWithData(Ref<const SkeletonData> data) {
    auto node = makeRef<SkeletonAnimation>();
    // A null `data` still goes through initWithData(), so the caller gets a usable empty node
    // rather than a null reference.
    if (!data) logLine("skeleton: no skeleton data; the node stays empty");
    node->initWithData(std::move(data));
    return node;
}

Ref<SkeletonAnimation> SkeletonAnimation::createWithFiles(std::string_view skeletonFile,
                                                          std::string_view atlasFile, float scale) {
    Ref<Atlas> atlas = Atlas::loadFile(std::string(atlasFile));
    Ref<SkeletonData> data;
    // Without an atlas the skeleton file is not opened at all: `data` stays null and the node ends
    // up empty.
    if (atlas) data = SkeletonJson::loadFile(std::string(skeletonFile), atlas, scale);
    auto node = makeRef<SkeletonAnimation>();
    node->initWithData(data);
    return node;
}

void SkeletonAnimation::initWithData(Ref<const SkeletonData> data) {
    // Comes before the null test, so an empty node is scheduled too; its update() returns at once.
    scheduleUpdate();
    if (!data) return;
    m_data = std::move(data);
    m_skeleton = std::make_unique<Skeleton>(m_data);
    m_state = std::make_unique<AnimationState>(m_data);
    m_drawList.build(*m_skeleton);
    // Measured before any animation is applied. A box from x = -40 with width 100 gives
    // m_setupOrigin.x = -40 and anchor.x = 0.4: skeletonToNode() then moves the skeleton's origin
    // to node x = 40, which is exactly the anchor point.
    Rect box = m_drawList.bounds();
    // An axis the setup pose does not span keeps the skeleton's origin at the node's origin.
    Vec2 anchor;
    if (box.size.width > 0) {
        m_setupOrigin.x = box.origin.x;
        anchor.x = -box.origin.x / box.size.width;
    }
    if (box.size.height > 0) {
        m_setupOrigin.y = box.origin.y;
        anchor.y = -box.origin.y / box.size.height;
    }
    setContentSize(box.size);
    setAnchorPoint(anchor);
}

// --- tracks

void SkeletonAnimation::warnEmpty(const char* what) {
    if (!m_warnedEmpty) logLine("skeleton: %s on an empty skeleton node", what);
    m_warnedEmpty = true;  // once per node: idle fillers call every frame
}

TrackEntry* SkeletonAnimation::setAnimation(int track, std::string_view name, bool loop) {
    if (!m_state) {
        warnEmpty("setAnimation");
        return nullptr;
    }
    return m_state->setAnimation(track, name, loop);
}

TrackEntry* SkeletonAnimation::addAnimation(int track, std::string_view name, bool loop, float delay) {
    if (!m_state) {
        warnEmpty("addAnimation");
        return nullptr;
    }
    return m_state->addAnimation(track, name, loop, delay);
}

TrackEntry* SkeletonAnimation::getCurrent(int track) const {
    return m_state ? m_state->getCurrent(track) : nullptr;
}

void SkeletonAnimation::clearTracks() {
    if (m_state) m_state->clearTracks();
}

void SkeletonAnimation::clearTrack(int track) {
    if (m_state) m_state->clearTrack(track);
}

void SkeletonAnimation::setTimeScale(float scale) {
    if (m_state) m_state->setTimeScale(scale);
}

float SkeletonAnimation::getTimeScale() const { return m_state ? m_state->getTimeScale() : 1.0f; }

void SkeletonAnimation::setMix(std::string_view from, std::string_view to, float seconds) {
    if (m_state) m_state->setMix(from, to, seconds);
}

void SkeletonAnimation::setDefaultMix(float seconds) {
    if (m_state) m_state->setDefaultMix(seconds);
}

void SkeletonAnimation::setListener(AnimationState::Listener listener) {
    if (m_state) m_state->setListener(std::move(listener));
}

// --- pose

void SkeletonAnimation::setToSetupPose() {
    if (!m_skeleton) return;
    m_skeleton->setToSetupPose();
    // The call above changes local transforms only. Without this step, drawing or measuring before
    // the next update() would still use the old world transforms.
    m_skeleton->updateWorldTransform();
}

void SkeletonAnimation::setBonesToSetupPose() {
    if (!m_skeleton) return;
    m_skeleton->setBonesToSetupPose();
    m_skeleton->updateWorldTransform();
}

void SkeletonAnimation::setSlotsToSetupPose() {
    // Slots hold colours, attachments and order, none of which feed the bones, so no world
    // transform update is needed.
    if (m_skeleton) m_skeleton->setSlotsToSetupPose();
}

bool SkeletonAnimation::setSkin(std::string_view skinName) { return m_skeleton && m_skeleton->setSkin(skinName); }

bool SkeletonAnimation::setAttachment(std::string_view slotName, std::string_view attachmentName) {
    return m_skeleton && m_skeleton->setAttachment(slotName, attachmentName);
}

Rect SkeletonAnimation::getSkeletonBounds() const {
    if (!m_skeleton) return {};
    // A local list keeps this const method away from m_drawList, at the price of fresh vertex
    // storage on each call. Fully transparent slots count towards the box, because build() does
    // not look at alpha.
    SkeletonDrawList list;
    list.build(*m_skeleton);
    Rect r = list.bounds();
    return skeletonToNode().applyToRect(r);
}

// --- node hooks

void SkeletonAnimation::update(float dt) {
    if (!m_state) return;
    // The order matters: time first, then the pose at that time, then world transforms from that
    // pose. Any other order would draw something one frame old. m_skeleton needs no test because
    // it is created together with m_state.
    m_state->update(dt);
    m_state->apply(*m_skeleton);
    m_skeleton->updateWorldTransform();
}

void SkeletonAnimation::draw(RenderContext& ctx, const Affine& world, uint8_t displayedOpacity) {
    // pageTexture() dereferences the atlas and submit() the device, so both must exist before
    // going further.
    if (!m_skeleton || !m_data->atlas || !ctx.device()) return;
    Color3B c = getDisplayedColor();
    m_drawList.build(*m_skeleton, {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, displayedOpacity / 255.0f});
    // The right-hand factor applies first: skeleton space to node space, then node space to the
    // target of `world`.
    submit(ctx, world * skeletonToNode());
}

namespace {

BlendFunc blendFor(BlendMode mode) {
    switch (mode) {
        case BlendMode::Additive:
            return BlendFunc::additive();
        case BlendMode::Multiply:
            return {BlendFactor::DstColor, BlendFactor::OneMinusSrcAlpha};
        case BlendMode::Screen:
            return {BlendFactor::One, BlendFactor::OneMinusSrcColor};
        // Breaks out to the shared return, which also covers a value outside the enum. That blend
        // is the non-premultiplied one because the draw list's colours carry straight alpha.
        case BlendMode::Normal:
            break;
    }
    return BlendFunc::alphaNonPremultiplied();
}

}  // namespace

Texture* SkeletonAnimation::pageTexture(const AtlasPage* page) {
    const auto& pages = m_data->atlas->pages();
    // The index comes from pointer subtraction, so `page` must point into this atlas's own pages()
    // vector, as the pointers stored by SkeletonDrawList::build() do.
    size_t index = static_cast<size_t>(page - pages.data());
    if (m_pageTextures.size() != pages.size()) {
        m_pageTextures.assign(pages.size(), nullptr);
        m_pageTried.assign(pages.size(), false);
    }
    // The tried flag is set before the load, so a page without an image is logged once and not
    // requested again on later frames; the null entry is simply returned.
    if (!m_pageTried[index]) {
        // Loaded on first draw through the shared cache: headless runs and data-only use never decode.
        m_pageTried[index] = true;
        m_pageTextures[index] = TextureCache::getInstance()->addImage(page->imagePath);
        if (!m_pageTextures[index])
            logLine("skeleton: %s: atlas page '%s' has no image; its attachments are not drawn",
                    m_data->name.c_str(), page->imagePath.c_str());
    }
    return m_pageTextures[index].get();
}

Rect SkeletonAnimation::regionCore(const Texture& page, const AtlasRegion& region, const GpuDevice& device) {
    const auto& regions = m_data->atlas->regions();
    // As with pages, `region` must be an element of this atlas's regions() vector for the
    // subtraction to give a valid index.
    const size_t index = static_cast<size_t>(&region - regions.data());
    if (m_regionCores.size() != regions.size()) {
        m_regionCores.assign(regions.size(), {});
        m_regionCoreKnown.assign(regions.size(), false);
    }
    // While the page has no GPU texture yet, an empty rect is returned and the region stays
    // unknown, so a later frame asks again. Once found, the result is kept for the node's life.
    if (!m_regionCoreKnown[index]) {
        // Known once the page's pixels have been decoded (it has been drawn before).
        if (!page.gpuIfPresent(device)) return {};
        m_regionCoreKnown[index] = true;
        // Texture coordinates are fractions of the page, so they are scaled to pixels: u = 0.25
        // and u2 = 0.5 on a page 1024 wide give x = 256 and width 256.
        const float w = float(page.getPixelSize().width), h = float(page.getPixelSize().height);
        m_regionCores[index] = page.getOpaqueCoreWithin(
            {region.u * w, region.v * h, (region.u2 - region.u) * w, (region.v2 - region.v) * h});
    }
    return m_regionCores[index];
}

void SkeletonAnimation::submit(RenderContext& ctx, const Affine& world) {
    // Batches go out in list order, which is back to front; sorting them by texture would change
    // what overlaps what.
    for (const SkeletonDrawBatch& batch : m_drawList.batches()) {
        Texture* tex = pageTexture(batch.page);
        if (!tex) continue;
        // Region attachments are flat quads of the page: cut where later pictures hide them, and hiding
        // what is under their opaque part.
        m_flatQuads.clear();
        for (const SkeletonDrawBatch::RegionQuad& quad : batch.regions) {
            // Only an opaque quad with normal blending hides what lies beneath. Otherwise an empty
            // rect goes along, so the quad can still be cut but claims to cover nothing.
            const bool covers = batch.blend == BlendMode::Normal && quad.alpha == 255;
            m_flatQuads.push_back(
                {quad.firstVertex, covers ? regionCore(*tex, *quad.region, *ctx.device()) : Rect{}});
        }
        ctx.drawTriangles(tex, world, batch.vertices, batch.indices, blendFor(batch.blend), m_flatQuads);
    }
}

void SkeletonAnimation::describe(nlohmann::json& out) const {
    out["skeleton"] = m_data ? nlohmann::json(m_data->name) : nlohmann::json(nullptr);
    out["timeScale"] = getTimeScale();
    nlohmann::json tracks = nlohmann::json::array();
    if (m_state) {
        for (int t = 0; t < m_state->trackCount(); ++t) {
            const TrackEntry* e = m_state->getCurrent(t);
            // Tracks without an entry are left out, so "track" carries the real index: with only
            // tracks 0 and 2 playing, the array has two elements numbered 0 and 2.
            if (!e) continue;
            nlohmann::json queued = nlohmann::json::array();
            for (const TrackEntry* n = e->next(); n; n = n->next()) queued.push_back(n->animationName());
            tracks.push_back({{"track", t},
                              {"current", e->animationName()},
                              {"loop", e->isLooping()},
                              {"time", e->trackTime()},
                              {"queued", std::move(queued)}});
        }
    }
    out["animations"] = std::move(tracks);
}

}  // namespace lumi
