/*
 * Joins a particle emitter to the node tree: a description becomes an emitter and a texture, and
 * the frame clock drives that emitter in fixed steps. Loaded files and configs built in code both
 * go through configure. In each frame update passes the emitter a mark, which is the node's origin
 * in the space its position type calls for, and every newborn keeps it. Collecting the particles
 * for drawing maps that mark back into node space, so the two sides must agree on the space used
 * for each position type.
 */
#include "engine/particles/ParticleSystem.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/particles/detail/ParticleDraw.hpp"
#include "engine/platform/Image.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/storage/FileUtils.hpp"
#include "engine/storage/PlistValue.hpp"

namespace lumi {
namespace {

const char* positionTypeName(PositionType t) {
    switch (t) {
        case PositionType::Free:
            return "free";
        case PositionType::Relative:
            return "relative";
        case PositionType::Grouped:
            return "grouped";
    }
    return "free";
}

}  // namespace

Ref<ParticleSystem> ParticleSystem::create(std::string_view plistFile) {
    Ref<ParticleSystem> system = makeRef<ParticleSystem>();
    // Set before configure runs, because loadTexture searches beside this path and puts it in its
    // log lines.
    system->m_file = std::string(plistFile);
    std::optional<PlistValue> root = loadPlistFile(system->m_file);  // logs why it failed
    std::optional<ParticleConfig> config;
    if (root) config = ParticleConfig::fromPlist(*root, system->m_file);
    // An unreadable file and a rejected description end alike: the caller still gets a node, with
    // isLoaded() false.
    if (!config) {
        logLine("particles: \"%s\" gives an empty particle system", system->m_file.c_str());
        return system;
    }
    system->configure(std::move(*config));
    return system;
}

Ref<ParticleSystem> ParticleSystem::createWithConfig(ParticleConfig config) {
    Ref<ParticleSystem> system = makeRef<ParticleSystem>();
    system->configure(std::move(config));
    return system;
}

void ParticleSystem::configure(ParticleConfig config) {
    // Reads the config before the next line moves it into the emitter.
    setPosition(config.sourcePosition);
    m_emitter = detail::ParticleEmitter(std::move(config));
    m_loaded = m_emitter.config().maxParticles > 0;
    // A newly built emitter is inactive; restart switches it on if maxParticles is above zero.
    m_emitter.restart();
    loadTexture();
}

void ParticleSystem::loadTexture() {
    const ParticleConfig& c = m_emitter.config();
    std::string name = c.textureFileName;
    TextureCache* cache = TextureCache::getInstance();
    FileUtils* files = FileUtils::getInstance();

    if (!name.empty() && !FileUtils::isContentName(name)) {
        // The description is content: the files it names must be content too, never a path elsewhere.
        logLine("particles: %s: texture file name \"%s\" leaves the content pack; refused", m_file.c_str(),
                logging::printable(name, 200).c_str());
        name.clear();
    }
    if (!name.empty()) {
        // Authoring tools write the name relative to the description file.
        size_t slash = m_file.find_last_of('/');
        // With "fx/fire.plist" and "spark.png" this gives "fx/spark.png". A description path
        // without a slash leaves it empty, and just the plain name is tried.
        std::string beside = slash == std::string::npos ? std::string() : m_file.substr(0, slash + 1) + name;
        if (!beside.empty() && files->fileExists(beside))
            m_texture = cache->addImage(beside);
        else if (files->fileExists(name))
            m_texture = cache->addImage(name);
        if (m_texture) return;
    }
    if (!c.textureImage.empty()) {
        // Without a texture name the key comes from the description, as in
        // "fx/fire.plist#textureImageData". A later system from the same file then finds the
        // texture in the cache and skips the decoding.
        std::string key = name.empty() ? m_file + "#textureImageData" : name;
        m_texture = cache->getTextureForKey(key);
        if (m_texture) return;
        if (std::optional<Image> image = Image::decode(c.textureImage)) {
            m_texture = cache->addImage(key, std::move(*image));
            if (m_texture) return;
        }
        logLine("particles: %s: the embedded texture is not a readable image", m_file.c_str());
    }
    if (!name.empty())
        m_texture = cache->addImage(name);  // logs and records the missing file
    else if (!m_file.empty())               // a system built in code may get its texture from the caller
        logLine("particles: %s: no texture: particles will not be drawn", m_file.c_str());
}

void ParticleSystem::stopSystem() { m_emitter.stop(); }

void ParticleSystem::resetSystem() {
    m_emitter.restart();
    // Time left over from the previous run must not count towards the first step of the new one.
    m_pendingTime = 0;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// The node's origin in the space where the position type holds particles still: world for Free,
// parent for Relative. Grouped needs no mark, since collectParticles adds none for it. A change to
// a space here needs the matching change there.
Vec2 ParticleSystem::currentMark() const {
    switch (m_positionType) {
        case PositionType::Free:
            return getNodeToWorldTransform().apply({0, 0});
        case PositionType::Relative:
            return getNodeToParentTransform().apply({0, 0});
        case PositionType::Grouped:
            break;
    }
    return {};
}

void ParticleSystem::update(float dt) {
    if (dt > 0) m_pendingTime += dt;
    // The emitter stands still within one frame, so one mark serves every step of it.
    const Vec2 mark = currentMark();
    int steps = 0;
    // A hair of tolerance: frame times summed in float must not skip a step now and take two next frame.
    while (m_pendingTime >= kStep * 0.999f && steps < kMaxStepsPerFrame) {
        m_emitter.step(kStep, mark);
        m_pendingTime -= kStep;
        ++steps;
    }
    // After a 0.5 s hitch, eight steps use about 0.133 s and the remaining 0.367 s is cut to one
    // step, so the backlog does not spill over into many later frames.
    if (steps == kMaxStepsPerFrame) m_pendingTime = std::min(m_pendingTime, kStep);
    if (m_pendingTime < 0) m_pendingTime = 0;

    // Checked after the steps, so the node can leave in the same frame its last particle dies. A
    // system that failed to load is also inactive and empty, and with auto-remove set it leaves at
    // its first update.
    if (m_autoRemove && !m_emitter.isActive() && m_emitter.count() == 0 && getParent()) {
        Ref<ParticleSystem> keepAlive(this);  // the parent may hold the last reference
        removeFromParent();
    }
}

void ParticleSystem::collectParticles(std::vector<ParticleView>& out) const {
    // Free is the one type that uses the matrix, so the others get the identity and skip that
    // work.
    collectParticles(out, m_positionType == PositionType::Free ? getWorldToNodeTransform() : Affine::identity());
}

void ParticleSystem::collectParticles(std::vector<ParticleView>& out, const Affine& worldToNode) const {
    out.clear();
    out.reserve(m_emitter.count());
    Affine parentToNode = Affine::identity();
    if (m_positionType == PositionType::Relative) parentToNode = getNodeToParentTransform().inverse();
    // Example for Free without rotation or scale: a particle born at world x 100, with the emitter
    // now at 130, has a mark of -30 in node space. With pos.x 5 it is listed at -25, which the
    // node's transform puts back at world 105.
    for (const detail::Particle& p : m_emitter.particles()) {
        Vec2 at = p.pos;
        // Where the emitter stood at the particle's birth, seen from where it stands now.
        if (m_positionType == PositionType::Free)
            at += worldToNode.apply(p.birthMark);
        else if (m_positionType == PositionType::Relative)
            at += parentToNode.apply(p.birthMark);
        out.push_back({at, p.size, p.rotation, p.color});
    }
}

void ParticleSystem::draw(RenderContext& ctx, const Affine& world, uint8_t displayedOpacity) {
    if (m_emitter.count() == 0 || !m_texture) return;
    // Inverts the very matrix the quads are drawn with, so that the two cancel out for the birth
    // marks.
    collectParticles(m_drawBuffer, world.inverse());
    const ParticleConfig& c = m_emitter.config();
    BlendFunc blend = detail::blendFromGl(c.blendSource, c.blendDestination, m_texture->isPremultiplied());
    Color3B tint = getDisplayedColor();
    detail::drawParticles(ctx, world, m_texture.get(), blend, {tint.r, tint.g, tint.b, displayedOpacity},
                          m_drawBuffer, m_mesh);
}

void ParticleSystem::describe(nlohmann::json& out) const {
    out["file"] = m_file;
    out["active"] = m_emitter.isActive();
    out["particleCount"] = m_emitter.count();
    out["positionType"] = positionTypeName(m_positionType);
    out["texture"] = m_texture ? m_texture->getName() : std::string();
}

}  // namespace lumi
