#pragma once
// One posed instance of a SkeletonData: local bone transforms, their world transforms, slot colours
// and attachments, and the draw order. Many instances may share one data; none shares a pose.
// Coordinates are the skeleton's own space: y up, angles in degrees counter-clockwise, origin at the
// skeleton's root (the owning node maps this space into its parent).

#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/RefCounted.hpp"
#include "engine/skeleton/SkeletonData.hpp"

namespace lumi {

struct Bone {
    const BoneData* data = nullptr;
    int parent = -1;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    Affine world;  // bone space -> skeleton space, valid after updateWorldTransform()

    void setToSetupPose();
    Vec2 worldPosition() const { return {world.tx, world.ty}; }
    // Direction of the bone's x axis in skeleton space, degrees counter-clockwise.
    float worldRotationX() const;
};

struct Slot {
    const SlotData* data = nullptr;
    int bone = 0;
    Color4F color;
    const Attachment* attachment = nullptr;
};

class Skeleton {
public:
    explicit Skeleton(Ref<const SkeletonData> data);

    const SkeletonData& data() const { return *m_data; }
    const Ref<const SkeletonData>& dataRef() const { return m_data; }

    std::vector<Bone>& bones() { return m_bones; }
    const std::vector<Bone>& bones() const { return m_bones; }
    std::vector<Slot>& slots() { return m_slots; }
    const std::vector<Slot>& slots() const { return m_slots; }
    // Slot indices back to front.
    std::vector<int>& drawOrder() { return m_drawOrder; }
    const std::vector<int>& drawOrder() const { return m_drawOrder; }

    Bone* findBone(std::string_view name);
    const Bone* findBone(std::string_view name) const;
    Slot* findSlot(std::string_view name);
    const Slot* findSlot(std::string_view name) const;

    void setToSetupPose();
    void setBonesToSetupPose();
    // Slot colours and attachments as set up, and the setup draw order.
    void setSlotsToSetupPose();

    // Skin lookups fall back to the "default" skin; slots showing an attachment the new skin also
    // has switch to its version. Unknown skin: false, skin unchanged.
    bool setSkin(std::string_view skinName);
    const Attachment* getAttachment(int slot, std::string_view attachmentName) const;
    // Shows an attachment on a slot ("" hides it). False if either is unknown.
    bool setAttachment(std::string_view slotName, std::string_view attachmentName);
    // The attachment a slot shows in the setup pose under the current skin.
    const Attachment* setupAttachment(int slot) const;

    void updateWorldTransform();

    // Whole-skeleton placement and tint, applied on top of the root bones.
    float x = 0, y = 0;
    float scaleX = 1, scaleY = 1;  // -1 flips
    Color4F color;

private:
    Ref<const SkeletonData> m_data;
    const Skin* m_skin = nullptr;
    std::vector<Bone> m_bones;
    std::vector<Slot> m_slots;
    std::vector<int> m_drawOrder;
};

}  // namespace lumi
