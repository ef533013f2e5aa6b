/*
 * Keeps the live pose of one skeleton on top of its SkeletonData. Setup values are copied into
 * bones and slots, callers then change those, and updateWorldTransform() turns the local bone
 * values into world matrices. Bones and slots have the same order as in the data, so an index
 * found there addresses the live object here. World matrices do not follow changes by themselves:
 * the update has to run again after bones are moved.
 */
#include "engine/skeleton/Skeleton.hpp"

#include <cmath>

namespace lumi {

void Bone::setToSetupPose() {
    x = data->x;
    y = data->y;
    rotation = data->rotation;
    scaleX = data->scaleX;
    scaleY = data->scaleY;
    shearX = data->shearX;
    shearY = data->shearY;
}

// Angle of the bone's transformed x axis (a, b) in degrees: a = 0, b = 1 gives 90.
float Bone::worldRotationX() const { return std::atan2(world.b, world.a) * 180.0f / kPi; }

Skeleton::Skeleton(Ref<const SkeletonData> data) : m_data(std::move(data)) {
    m_skin = m_data->defaultSkin();
    m_bones.resize(m_data->bones.size());
    for (size_t i = 0; i < m_bones.size(); ++i) {
        // Must be set before setToSetupPose() below, which reads through it. The pointer stays
        // valid because m_data holds a reference to the data.
        m_bones[i].data = &m_data->bones[i];
        m_bones[i].parent = m_data->bones[i].parent;
    }
    m_slots.resize(m_data->slots.size());
    for (size_t i = 0; i < m_slots.size(); ++i) {
        m_slots[i].data = &m_data->slots[i];
        m_slots[i].bone = m_data->slots[i].bone;
    }
    setToSetupPose();
    updateWorldTransform();
}

Bone* Skeleton::findBone(std::string_view name) {
    int i = m_data->findBone(name);
    return i < 0 ? nullptr : &m_bones[static_cast<size_t>(i)];
}
const Bone* Skeleton::findBone(std::string_view name) const { return const_cast<Skeleton*>(this)->findBone(name); }

Slot* Skeleton::findSlot(std::string_view name) {
    int i = m_data->findSlot(name);
    return i < 0 ? nullptr : &m_slots[static_cast<size_t>(i)];
}
const Slot* Skeleton::findSlot(std::string_view name) const { return const_cast<Skeleton*>(this)->findSlot(name); }

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (auto& b : m_bones) b.setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    m_drawOrder.resize(m_slots.size());
    for (size_t i = 0; i < m_slots.size(); ++i) {
        m_drawOrder[i] = static_cast<int>(i);
        m_slots[i].color = m_slots[i].data->color;
        m_slots[i].attachment = setupAttachment(static_cast<int>(i));
    }
}

// An unknown name changes nothing. Slots whose attachment the new skin lacks keep the old one, and
// empty slots stay empty.
bool Skeleton::setSkin(std::string_view skinName) {
    const Skin* skin = m_data->findSkin(skinName);
    if (!skin) return false;
    m_skin = skin;
    // Slots showing an attachment the new skin also has switch to its version.
    for (size_t i = 0; i < m_slots.size(); ++i) {
        const Attachment* shown = m_slots[i].attachment;
        if (!shown) continue;
        if (const Attachment* a = m_data->attachment(skin, static_cast<int>(i), shown->name))
            m_slots[i].attachment = a;
    }
    return true;
}

const Attachment* Skeleton::getAttachment(int slot, std::string_view attachmentName) const {
    if (const Attachment* a = m_data->attachment(m_skin, slot, attachmentName)) return a;
    const Skin* fallback = m_data->defaultSkin();
    // The default skin is not searched a second time when it is already the current one.
    return fallback == m_skin ? nullptr : m_data->attachment(fallback, slot, attachmentName);
}

bool Skeleton::setAttachment(std::string_view slotName, std::string_view attachmentName) {
    int slot = m_data->findSlot(slotName);
    if (slot < 0) return false;
    // An empty name hides the slot and counts as success, while an unknown slot or attachment
    // returns false and leaves the slot as it was.
    if (attachmentName.empty()) {
        m_slots[static_cast<size_t>(slot)].attachment = nullptr;
        return true;
    }
    const Attachment* a = getAttachment(slot, attachmentName);
    if (!a) return false;
    m_slots[static_cast<size_t>(slot)].attachment = a;
    return true;
}

const Attachment* Skeleton::setupAttachment(int slot) const {
    return getAttachment(slot, m_data->slots[static_cast<size_t>(slot)].attachment);
}

void Skeleton::updateWorldTransform() {
    const Affine placement{scaleX, 0, 0, scaleY, x, y};
    for (auto& b : m_bones) {
        // Local axes: x axis turned by rotation + shearX, y axis by rotation + 90 + shearY.
        float rx = degToRad(b.rotation + b.shearX);
        // Without shear the axes stay perpendicular. Rotation 30 with shearX 10 puts the x axis at
        // 40 degrees and the y axis at 120.
        float ry = degToRad(b.rotation + 90 + b.shearY);
        Affine local{std::cos(rx) * b.scaleX,
                     std::sin(rx) * b.scaleX,
                     std::cos(ry) * b.scaleY,
                     std::sin(ry) * b.scaleY,
                     b.x,
                     b.y};
        // Parents come first in the data, so their world transform is already current.
        const Affine& parent = b.parent < 0 ? placement : m_bones[static_cast<size_t>(b.parent)].world;
        // The origin still goes through the parent's matrix, but the axes stay the bone's own:
        // under a parent scaled by 2, a bone at x = 5 sits 10 units along, yet keeps its size.
        if (b.data->inherit == BoneInherit::OnlyTranslation) {
            Vec2 origin = parent.apply({b.x, b.y});
            b.world = Affine{local.a, local.b, local.c, local.d, origin.x, origin.y};
        } else {
            b.world = parent * local;
        }
    }
}

}  // namespace lumi
