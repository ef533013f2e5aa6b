#pragma once
// Every action of the engine in one include.

#include "engine/core/Action.hpp"
#include "engine/core/CompositeActions.hpp"
#include "engine/core/EaseActions.hpp"
#include "engine/core/InstantActions.hpp"
#include "engine/core/IntervalActions.hpp"
#include "engine/core/ProgressTarget.hpp"
