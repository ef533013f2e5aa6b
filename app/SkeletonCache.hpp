#pragma once
// The skeleton-data cache: every skeleton node of one atlas shares one loaded copy of its data for the
// whole run. Its bookkeeping lives in the settings store (reset at every launch).

#include <array>
#include <string>

#include "engine/core/RefCounted.hpp"
#include "engine/skeleton/SkeletonAnimation.hpp"
#include "engine/skeleton/SkeletonData.hpp"

// Slot 0 is never filled; slots 1-199 hold the atlases in the order they were first loaded.
extern std::array<lumi::Ref<const lumi::SkeletonData>, 200> mydata;

namespace game {

// A new skeleton node of (skeleton file, atlas file) at data scale k; its files are read only the first
// time the atlas is asked for in a run. A file that cannot be read logs the two loader messages and
// gives an empty node; it is tried again next time.
lumi::Ref<lumi::SkeletonAnimation> makeSkeletonNode(const std::string& skeletonFile, const std::string& atlasFile,
                                                    float k);

// Forgets the table (tests; the process end does it otherwise).
void clearSkeletonCache();

}  // namespace game
