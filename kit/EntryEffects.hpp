#pragma once
// Ready-made entrances for sprites.
//
//   EntryEffects::EntryAction(icon, 1.3f, 1.0f, kEntryFromLeft)
//       the icon jumps one screen width to the left, waits 1 s, then springs back to where it stood in
//       1.3 s (elastic arrival, period 1)

#include "engine/render/Sprite.hpp"

enum ActionEffects : int {
    kEntryFromLeft = 2,  // slide in from the left; the only entrance the game uses
};

class EntryEffects {
public:
    // Runs the entrance on the sprite at once. Other kinds do nothing (logged).
    static void EntryAction(lumi::Sprite* sprite, float duration, float delay, ActionEffects kind);
    static void EntryAction(lumi::Sprite* sprite, float duration, float delay, int kind) {
        EntryAction(sprite, duration, delay, static_cast<ActionEffects>(kind));
    }
};
