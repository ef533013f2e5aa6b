#include "engine/skeleton/SkeletonData.hpp"

namespace lumi {

int SkeletonData::findBone(std::string_view boneName) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == boneName) return static_cast<int>(i);
    return -1;
}

int SkeletonData::findSlot(std::string_view slotName) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == slotName) return static_cast<int>(i);
    return -1;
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
    if (!skin || attachmentName.empty() || slot < 0 || static_cast<size_t>(slot) >= skin->entries.size())
        return nullptr;
    const auto& names = skin->entries[static_cast<size_t>(slot)];
    auto it = names.find(attachmentName);
    if (it == names.end()) return nullptr;
    return attachments[static_cast<size_t>(it->second)].get();
}

}  // namespace lumi
