#pragma once
// The game's own actions for sequences, in one include.

#include "kit/AddAnimation.hpp"
#include "kit/EntryEffects.hpp"
#include "kit/ImageChange.hpp"
#include "kit/SetAnimation.hpp"
#include "kit/SoundAction.hpp"
#include "kit/TagChange.hpp"
#include "kit/ZorderChange.hpp"
