#pragma once
// Immutable, shared description of one skeleton: bones, slots, skins with their attachments, and
// animations, plus the atlas those attachments draw from. Loaded once (SkeletonJson) and shared by
// every Skeleton instance built on it through Ref<const SkeletonData>.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/RefCounted.hpp"
#include "engine/skeleton/Animation.hpp"
#include "engine/skeleton/Atlas.hpp"
#include "engine/skeleton/Attachment.hpp"

namespace lumi {

enum class BoneInherit : uint8_t { Normal, OnlyTranslation };

struct BoneData {
    std::string name;
    int parent = -1;  // index of an earlier bone, -1 for a root
    float length = 0;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    BoneInherit inherit = BoneInherit::Normal;
};

enum class BlendMode : uint8_t { Normal, Additive, Multiply, Screen };

struct SlotData {
    std::string name;
    int bone = 0;
    Color4F color;
    std::string attachment;  // shown in the setup pose ("" = none)
    BlendMode blend = BlendMode::Normal;
};

struct Skin {
    std::string name;
    // Per slot index: attachment name -> index into SkeletonData::attachments.
    std::vector<std::map<std::string, int, std::less<>>> entries;
};

class SkeletonData : public RefCounted {
public:
    std::string name;     // file it came from, for logs and the dump
    std::string version;  // the "spine" version string
    float width = 0, height = 0;
    std::vector<BoneData> bones;  // add through addBone: the look-up by name is indexed
    std::vector<SlotData> slots;  // in setup draw order; add through addSlot
    std::vector<Skin> skins;
    std::vector<std::unique_ptr<Attachment>> attachments;  // stable addresses for slots to point at
    std::vector<Animation> animations;                     // in the file's order
    Ref<Atlas> atlas;

    // Appends and indexes by name; false (nothing added) when the name is taken.
    bool addBone(BoneData bone);
    bool addSlot(SlotData slot);
    int findBone(std::string_view boneName) const;
    int findSlot(std::string_view slotName) const;
    const Skin* findSkin(std::string_view skinName) const;
    const Skin* defaultSkin() const;
    const Animation* findAnimation(std::string_view animationName) const;
    // Attachment of that name for a slot in a skin, or null.
    const Attachment* attachment(const Skin* skin, int slot, std::string_view attachmentName) const;

private:
    // Names to indices: a linear search per look-up made a file of 65,536 bones take seconds to load.
    std::map<std::string, int, std::less<>> m_boneIndex;
    std::map<std::string, int, std::less<>> m_slotIndex;
};

}  // namespace lumi
