// The splash has the main screen's pictures decoded while it waits for the tap, so that the main screen,
// which opens at once, does not wait for them in its first frame.
#include <gtest/gtest.h>

#include "app/GameGlobals.hpp"
#include "app/SplashActivity.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/skeleton/SkeletonAnimation.hpp"
#include "scenes/MainScreen.hpp"
#include "scenes/RoundFadeTransition.hpp"
#include "support/InProcessGame.hpp"

namespace {

class DecodeAhead : public lumi::test::LaunchedGame {};

// The listed pictures the cache does not hold.
std::vector<std::string> notCached(const std::vector<std::string>& files) {
    std::vector<std::string> missing;
    for (const auto& f : files)
        if (!lumi::TextureCache::getInstance()->getTextureForKey(f)) missing.push_back(f);
    return missing;
}

}  // namespace

TEST_F(DecodeAhead, TheMainScreensListIsExactlyWhatItShowsForEitherSwitchSetting) {
    lumi::TextureCache* cache = lumi::TextureCache::getInstance();
    for (int on : {1, 0}) {
        SCOPED_TRACE(on ? "switches on" : "switches off");
        music = on;
        sfx = on;
        cache->removeAllTextures();
        auto layer = MainScreen::create();
        scene->addChild(layer);
        frames(2);
        // Skeletons take their atlas pages from the cache at their first draw, which a headless run
        // never makes: the girl's are asked for here.
        size_t pages = 0;
        for (const char* name : {"girl", "girlShadow"}) {
            auto* girl = dynamic_cast<lumi::SkeletonAnimation*>(layer->getChildByName(name));
            ASSERT_TRUE(girl && girl->getSkeletonData());
            for (const auto& page : girl->getSkeletonData()->atlas->pages())
                if (!cache->getTextureForKey(page.imagePath) && cache->addImage(page.imagePath)) ++pages;
        }
        EXPECT_GT(pages, 0u);
        const auto files = MainScreen::pictures();
        EXPECT_EQ(notCached(files), std::vector<std::string>{}) << "listed pictures the screen does not show";
        EXPECT_EQ(cache->size(), files.size()) << "a picture the screen shows that the list leaves out";
        scene->removeChild(layer.get());
    }
}

TEST_F(DecodeAhead, TheSplashAsksForThemOnlyAfterItsFirstFrame) {
    director()->replaceScene(SplashActivity::scene());
    frames(2);  // the swap, then the splash's first frame
    EXPECT_FALSE(lumi::TextureCache::getInstance()->getTextureForKey("mainscreen_bg.png"));
    frames(8);
    EXPECT_EQ(notCached(MainScreen::pictures()), std::vector<std::string>{});
    // The round fade's mask too, kept: the fades out of the main screen draw it in their first frame.
    EXPECT_EQ(notCached({RoundFadeTransition::kMaskFile}), std::vector<std::string>{});
    lumi::TextureCache::getInstance()->removeUnusedTextures();
    EXPECT_EQ(notCached({RoundFadeTransition::kMaskFile}), std::vector<std::string>{});
}

TEST_F(DecodeAhead, WhatTheSplashDecodedOutlivesTheSwapIntoTheMainScreen) {
    director()->replaceScene(SplashActivity::scene());
    frames(10);
    const std::vector<std::string> files = MainScreen::pictures();
    std::vector<lumi::Texture*> asked;
    for (const auto& f : files) asked.push_back(lumi::TextureCache::getInstance()->getTextureForKey(f).get());
    tap({538, 203});
    frames(3);  // the swap lets go of every picture nothing holds
    ASSERT_EQ(director()->getRunningScene()->getChildren().front()->typeName(), std::string("MainScreen"));
    // The girl's atlas page above all: her skeleton asks for it only when first drawn.
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(lumi::TextureCache::getInstance()->getTextureForKey(files[i]).get(), asked[i]) << files[i];
}
