/*
 * Keeps the single configuration in a function-local static, built with its defaults on first use.
 */
#include "engine/core/AppConfig.hpp"

namespace lumi {
namespace {

AppConfig& current() {
    static AppConfig config;
    return config;
}

}  // namespace

const AppConfig& appConfig() { return current(); }

void setAppConfig(const AppConfig& config) { current() = config; }

}  // namespace lumi
