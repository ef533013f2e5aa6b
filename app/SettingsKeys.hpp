#pragma once
// Every persisted settings key, by what it holds. The keys are the stored names and never change.
//
//   kKeyIsLocalAppLanguage    bool     a stored language choice overrides the device's (nothing writes it)
//   kKeyMyMultiLanguageID     integer  the stored language number
//   kKeyScaleRatio            float    the vertical scale every newly shown scene gets (launch: 1.0)
//   kKeyAdScaleRatio          float    kept for the host (launch: 1.0)
//   kKeyAdColonyAdAvailable   bool     a video advertisement can be shown (host notifications)
//   kKeySpineFirstTime        bool     the skeleton cache's table exists in this run
//   kKeySpineIndex            integer  the skeleton cache's next free slot
//   kKeySpineResetData        integer  1000 plus the number of atlases cached in this run
//   kKeySpineDataFlagPrefix   + atlas  bool: that atlas's skeleton data is in the cache
//   kKeySpineSlotPrefix       + atlas  integer: its cache slot
//   the decimal numbers 1000, 1001, ... (kSkeletonListFirstKey on): the atlases cached, in order

constexpr const char* kKeyIsLocalAppLanguage = "IsLocalAppLanguage";
constexpr const char* kKeyMyMultiLanguageID = "MyMultiLanguageID";
constexpr const char* kKeyScaleRatio = "Scale_Ratio";
constexpr const char* kKeyAdScaleRatio = "AdScaleRatio";
constexpr const char* kKeyAdColonyAdAvailable = "isAdColonyAdAvailable";
constexpr const char* kKeySpineFirstTime = "IsAppOpenFirsTime_Spine";
constexpr const char* kKeySpineIndex = "SpineIndex";
constexpr const char* kKeySpineResetData = "SpineResetData";
constexpr const char* kKeySpineDataFlagPrefix = "SpineDataFlag_";
constexpr const char* kKeySpineSlotPrefix = "SpineDataIndexNumber_";

// The first key of the list of cached atlases; kKeySpineResetData starts here at every launch.
constexpr int kSkeletonListFirstKey = 1000;
