#pragma once
// A node that emits and draws particles described by a particle description file (the usual
// property-list layout, see ParticleConfig.hpp).
//
//   create(file)               load the file; a missing or malformed one logs and gives an empty system
//   createWithConfig(config)   an emitter built in code
//   stopSystem / resetSystem   end emission (living particles finish) / start over (clears the living)
//   isActive, getParticleCount emitting? / particles alive now
//   setAutoRemoveOnFinish      leave the parent once emission is over and the last particle died
//   setPositionType            how living particles react when the emitter moves (see PositionType)
//   setStartSize / setEndSize / setDuration / setEmissionRate   tweak the loaded description
//   setTexture / getTexture    the image every particle shows (null: particles simulate, nothing is drawn)
//
// Texture: textureFileName beside the description file or in the content pack; failing that the embedded
// textureImageData (decoded once, cached under the texture's name); failing that the missing file is
// logged and recorded like any missing asset.
// The simulation runs in fixed steps of 1/60 s on the engine's simulated clock (the frame dt), and draws
// its randomness from the engine's seeded stream, so a replay reproduces every particle.
// The file's sourcePositionx/y is the node's initial position; the game usually sets its own.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Node.hpp"
#include "engine/particles/ParticleConfig.hpp"
#include "engine/particles/detail/ParticleDraw.hpp"
#include "engine/particles/detail/ParticleEmitter.hpp"
#include "engine/render/Texture.hpp"

namespace lumi {

enum class PositionType {
    Free,      // particles stay where they were born in the world: a moving emitter leaves a trail
    Relative,  // particles follow the emitter's parent, not the emitter itself
    Grouped,   // particles move with the emitter as one group
};

// One living particle as drawn: position in the system's own space.
struct ParticleView {
    Vec2 position;
    float size = 0;
    float rotation = 0;  // degrees, clockwise
    Color4F color;
};

class ParticleSystem : public Node {
public:
    static constexpr float kStep = 1.0f / 60.0f;
    // A frame longer than this many steps (a hitch, a debugger stop) drops the rest.
    static constexpr int kMaxStepsPerFrame = 8;

    static Ref<ParticleSystem> create(std::string_view plistFile);
    static Ref<ParticleSystem> createWithConfig(ParticleConfig config);

    void stopSystem();
    void resetSystem();
    // Emitting? (This hides Node::isActive, the scheduler's "running and not paused", which stays
    // reachable as Node::isActive().)
    bool isActive() const { return m_emitter.isActive(); }
    size_t getParticleCount() const { return m_emitter.count(); }
    // False when the description could not be loaded: the system stays empty.
    bool isLoaded() const { return m_loaded; }

    void setAutoRemoveOnFinish(bool remove) { m_autoRemove = remove; }
    bool isAutoRemoveOnFinish() const { return m_autoRemove; }
    void setPositionType(PositionType type) { m_positionType = type; }
    PositionType getPositionType() const { return m_positionType; }

    // These change particles born from now on.
    void setStartSize(float size) { m_emitter.config().startSize = size; }
    float getStartSize() const { return m_emitter.config().startSize; }
    void setEndSize(float size) { m_emitter.config().finishSize = size; }
    float getEndSize() const { return m_emitter.config().finishSize; }
    void setDuration(float seconds) { m_emitter.config().duration = seconds; }
    float getDuration() const { return m_emitter.config().duration; }
    void setEmissionRate(float perSecond) { m_emitter.setEmissionRate(perSecond); }
    float getEmissionRate() const { return m_emitter.emissionRate(); }

    void setTexture(TexturePtr texture) { m_texture = std::move(texture); }
    Texture* getTexture() const { return m_texture.get(); }

    const ParticleConfig& getConfig() const { return m_emitter.config(); }
    const std::string& getFile() const { return m_file; }

    // The living particles as they are drawn now (out is cleared first).
    void collectParticles(std::vector<ParticleView>& out) const;

    void onEnter() override;
    void update(float dt) override;
    void draw(RenderContext& ctx, const Affine& world, uint8_t displayedOpacity) override;
    const char* typeName() const override { return "ParticleSystem"; }
    // Dump: file, active, particleCount, positionType, texture.
    void describe(nlohmann::json& out) const override;

    ParticleSystem() = default;

private:
    void configure(ParticleConfig config);
    void loadTexture();
    Vec2 currentMark() const;
    void collectParticles(std::vector<ParticleView>& out, const Affine& worldToNode) const;

    detail::ParticleEmitter m_emitter;
    std::string m_file;
    PositionType m_positionType = PositionType::Free;
    float m_pendingTime = 0;
    bool m_loaded = false;
    bool m_autoRemove = false;
    TexturePtr m_texture;
    std::vector<ParticleView> m_drawBuffer;
    detail::ParticleMesh m_mesh;
};

}  // namespace lumi
