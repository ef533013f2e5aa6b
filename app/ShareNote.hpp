#pragma once
// The desktop host's answer to a share request: there is no share sheet on a desktop, so a short note at
// the bottom of the screen says where the picture was saved, then fades away.

#include <string>

// Adds the note (node "hostShareNote") to the running scene, replacing one still showing.
void showShareNote(const std::string& savedPath);
