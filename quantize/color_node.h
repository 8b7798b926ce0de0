// The nodes of the colour tree: cubes of the colour space, each split into eight at its centre.
#ifndef VORM_QUANTIZE_COLOR_NODE_H
#define VORM_QUANTIZE_COLOR_NODE_H

#include <cstdint>

// One cube of the colour space.
struct ColorNode {
  ColorNode* parent;    // the root is its own parent
  ColorNode* child[8];  // null until created; a folded child stays referenced
  uint8_t id;           // position in the parent's child array
  uint8_t level;        // 0 for the root
  uint8_t census;       // bit k: child k is live
  uint8_t centre[3];    // centre of the cube, bytes 0 to 2
  uint32_t weight;      // pruning weight; the palette index once the palette is built
  uint32_t count;       // pixels filed here, folded children's included
  uint64_t sum[3];      // sums of bytes 0 to 2 of those pixels
};

// The child of a node whose cube holds the colour: one bit per byte above the centre (a byte
// equal to the centre goes to the lower half), byte 2 in the highest bit.
inline uint32_t ChildPosition(const uint8_t* colour, const uint8_t* centre) {
  return (colour[2] > centre[2] ? 4u : 0u) | (colour[1] > centre[1] ? 2u : 0u) |
         (colour[0] > centre[0] ? 1u : 0u);
}

// Whether child k of a node is live.
inline bool IsLive(const ColorNode& node, uint32_t k) {
  return (node.census >> k & 1) != 0;
}

#endif
