#include "app/SkeletonCache.hpp"

#include "app/SettingsKeys.hpp"
#include "engine/core/Log.hpp"
#include "engine/skeleton/Atlas.hpp"
#include "engine/skeleton/SkeletonJson.hpp"
#include "engine/storage/FileUtils.hpp"
#include "engine/storage/UserDefault.hpp"

std::array<lumi::Ref<const lumi::SkeletonData>, 200> mydata;

namespace game {
namespace {

constexpr int kFirstSlot = 1;
constexpr int kLastSlot = 199;
constexpr int kPreparedSlots = 100;

// Loads the two files; null (and the loaders' log lines) on failure.
lumi::Ref<const lumi::SkeletonData> loadSkeleton(const std::string& skeletonFile, const std::string& atlasFile,
                                                 float k) {
    lumi::FileUtils* files = lumi::FileUtils::getInstance();
    lumi::Ref<lumi::Atlas> atlas = lumi::Atlas::loadFile(files->fullPathForFilename(atlasFile));
    if (!atlas) {
        lumi::logLine("Error reading skeleton data file.");
        return nullptr;
    }
    lumi::Ref<lumi::SkeletonData> data =
        lumi::SkeletonJson::loadFile(files->fullPathForFilename(skeletonFile), atlas, k);
    return data;
}

}  // namespace

lumi::Ref<lumi::SkeletonAnimation> makeSkeletonNode(const std::string& skeletonFile, const std::string& atlasFile,
                                                    float k) {
    lumi::UserDefault* store = lumi::UserDefault::getInstance();

    // The table is prepared once per run.
    if (!store->getBoolForKey(kKeySpineFirstTime)) {
        for (int i = kFirstSlot; i <= kPreparedSlots; ++i) mydata[i].reset();
        store->setIntegerForKey(kKeySpineIndex, 1);
        store->flush();
        store->setBoolForKey(kKeySpineFirstTime, true);
        store->flush();
        store->setIntegerForKey(kKeySpineResetData, kSkeletonListFirstKey);
        store->flush();
    }

    const std::string flagKey = kKeySpineDataFlagPrefix + atlasFile;
    const std::string slotKey = kKeySpineSlotPrefix + atlasFile;
    if (store->getBoolForKey(flagKey)) {
        // A slot read back from the store is trusted only when it is in range and really holds data.
        int slot = store->getIntegerForKey(slotKey);
        if (slot >= kFirstSlot && slot <= kLastSlot && mydata[slot])
            return lumi::SkeletonAnimation::createWithData(mydata[slot]);
    }

    lumi::Ref<const lumi::SkeletonData> data = loadSkeleton(skeletonFile, atlasFile, k);
    if (!data) return lumi::SkeletonAnimation::createWithData(nullptr);  // empty node; retried next time

    int slot = store->getIntegerForKey(kKeySpineIndex);
    if (slot < kFirstSlot || slot > kLastSlot) {
        lumi::logLine("skeleton cache: table full, %s loaded without caching", atlasFile.c_str());
        return lumi::SkeletonAnimation::createWithData(data);
    }
    // The list key goes first, so a crash between two writes never leaves a flag the launch reset can't find.
    int listKey = store->getIntegerForKey(kKeySpineResetData);
    store->setStringForKey(std::to_string(listKey), atlasFile);
    store->flush();
    store->setIntegerForKey(kKeySpineResetData, listKey + 1);
    store->flush();
    mydata[slot] = data;
    store->setBoolForKey(flagKey, true);
    store->flush();
    store->setIntegerForKey(slotKey, slot);
    store->flush();
    store->setIntegerForKey(kKeySpineIndex, slot + 1);
    store->flush();
    return lumi::SkeletonAnimation::createWithData(data);
}

void clearSkeletonCache() {
    for (auto& d : mydata) d.reset();
}

}  // namespace game
