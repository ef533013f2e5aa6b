// The application config: the defaults are the game's values, and what the application passes in is what
// the engine reads (design size, names, frame length).

#include "engine/core/AppConfig.hpp"

#include <gtest/gtest.h>

#include "engine/core/Director.hpp"
#include "engine/core/Layer.hpp"
#include "engine/core/Scene.hpp"

namespace {

TEST(AppConfig, DefaultsAreTheGamesAndAPassedConfigIsRead) {
    const lumi::AppConfig defaults = lumi::appConfig();
    EXPECT_EQ(defaults.designSize, (lumi::Size{1024, 768}));
    EXPECT_EQ(defaults.framesPerSecond, 60);
    EXPECT_FLOAT_EQ(defaults.frameSeconds(), 1.0f / 60.0f);

    lumi::AppConfig other = defaults;
    other.designSize = {800, 600};
    other.framesPerSecond = 30;
    lumi::setAppConfig(other);
    EXPECT_EQ(lumi::Director::getInstance()->getWinSize(), (lumi::Size{800, 600}));
    EXPECT_EQ(lumi::Scene::create()->getContentSize(), (lumi::Size{800, 600}));
    EXPECT_EQ(lumi::Layer::create()->getContentSize(), (lumi::Size{800, 600}));
    EXPECT_FLOAT_EQ(lumi::appConfig().frameSeconds(), 1.0f / 30.0f);
    other.framesPerSecond = 0;  // nonsense: one frame stays 1/60 s
    lumi::setAppConfig(other);
    EXPECT_FLOAT_EQ(lumi::appConfig().frameSeconds(), 1.0f / 60.0f);
    lumi::setAppConfig(defaults);
}

}  // namespace
