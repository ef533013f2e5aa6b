/*
 * Stores bones and slots in vectors with a name-to-index map beside each, and answers look-ups by
 * name. The add methods keep map and vector in step, so an index stays valid as long as nothing is
 * removed or reordered. Skins and animations are searched linearly, and the first match wins.
 */
#include "engine/skeleton/SkeletonData.hpp"

namespace lumi {

bool SkeletonData::addBone(BoneData bone) {
    // The size before the push is the index the new bone will get. The name is copied into the map
    // here, before the bone is moved away.
    if (!m_boneIndex.try_emplace(bone.name, static_cast<int>(bones.size())).second) return false;
    bones.push_back(std::move(bone));
    return true;
}

bool SkeletonData::addSlot(SlotData slot) {
    if (!m_slotIndex.try_emplace(slot.name, static_cast<int>(slots.size())).second) return false;
    slots.push_back(std::move(slot));
    return true;
}

int SkeletonData::findBone(std::string_view boneName) const {
    auto it = m_boneIndex.find(boneName);
    return it == m_boneIndex.end() ? -1 : it->second;
}

int SkeletonData::findSlot(std::string_view slotName) const {
    auto it = m_slotIndex.find(slotName);
    return it == m_slotIndex.end() ? -1 : it->second;
}

const Skin* SkeletonData::findSkin(std::string_view skinName) const {
    for (const auto& s : skins)
        if (s.name == skinName) return &s;
    return nullptr;
}

const Skin* SkeletonData::defaultSkin() const { return findSkin("default"); }

const Animation* SkeletonData::findAnimation(std::string_view animationName) const {
    for (const auto& a : animations)
        if (a.name == animationName) return &a;
    return nullptr;
}

const Attachment* SkeletonData::attachment(const Skin* skin, int slot, std::string_view attachmentName) const {
    // A null skin is accepted and gives null, so a caller can pass the result of findSkin()
    // directly. No fallback to the default skin happens here.
    if (!skin || attachmentName.empty() || slot < 0 || static_cast<size_t>(slot) >= skin->entries.size())
        return nullptr;
    const auto& names = skin->entries[static_cast<size_t>(slot)];
    auto it = names.find(attachmentName);
    if (it == names.end()) return nullptr;
    return attachments[static_cast<size_t>(it->second)].get();
}

}  // namespace lumi
