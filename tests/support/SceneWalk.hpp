#pragma once
// A walk through every scene for whole-game comparisons: the README screenshots' walk (menus, story,
// the stored playthroughs of all five levels) as one replay script, with a screenshot and a state dump
// at each stop, and how far two screenshots differ.

#include <string>
#include <vector>

#include "engine/platform/Image.hpp"

namespace lumi::test {

// Appends the walk to `script` and gives its stops' names: each writes {out}/NAME.png and {out}/NAME.json.
std::vector<std::string> sceneWalk(std::string& script);

std::string replaceAll(std::string text, const std::string& from, const std::string& to);

struct PictureDifference {
    int differing = 0;  // pixels with any channel apart
    int worst = 0;      // the largest difference of a channel
};
PictureDifference compare(const Image& a, const Image& b);

}  // namespace lumi::test
