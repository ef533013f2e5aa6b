#pragma once
// Gives the fully transparent pixels next to a picture's visible edge the colour of that edge.
//
// Pictures are drawn with straight alpha and linear filtering: a sample between an edge pixel and its
// transparent neighbour mixes their colours. Drawing tools store transparent pixels as black, so every
// soft edge picked up a dark hairline wherever the picture was scaled or sat between pixels. With the edge
// colour carried outwards the mix stays the edge's own colour; alpha is untouched, so nothing else shows.

#include <cstdint>

namespace lumi::detail {

// `rgba` holds width x height pixels of four bytes. Each pass reaches one pixel further out.
void bleedIntoTransparent(uint8_t* rgba, int width, int height, int passes = 2);

}  // namespace lumi::detail
