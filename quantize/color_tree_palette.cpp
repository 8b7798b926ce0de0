// The palette the colour tree gives, and the lookups of a colour's entry in it.
#include "quantize/color_tree.h"

struct ColorTree::ClosestSearch {
  const uint8_t* colour;
  uint32_t bestDistance;
  uint32_t closestIndex;
};

void ColorTree::BuildPalette() {
  colourCount_ = 0;
  NumberEntries(*root_);
}

// Post-order: every node with pixels gets the next entry, the rounded mean of its pixels.
void ColorTree::NumberEntries(ColorNode& node) {
  for (uint32_t k = 0; k < 8; ++k) {
    if (IsLive(node, k)) NumberEntries(*node.child[k]);
  }
  if (node.count == 0) return;
  uint8_t* entry = image_.palette[colourCount_];
  for (uint32_t c = 0; c < 3; ++c)
    entry[c] = static_cast<uint8_t>((node.sum[c] + node.count / 2) / node.count);
  entry[3] = 255;
  node.weight = colourCount_++;
}

void ColorTree::MapByDescent() {
  const uint8_t* sourceRow = image_.source;
  uint8_t* targetRow = image_.target;
  for (uint32_t y = 0; y < image_.height; ++y) {
    const uint8_t* pixel = sourceRow;
    for (uint32_t x = 0; x < image_.width; ++x, pixel += image_.pixelBytes) {
      const ColorNode& node = Descend(pixel);
      // A colour the tree never saw (a skipped transparent pixel) may stop at a node without
      // pixels, which has no entry: it takes the nearest one.
      uint32_t index = node.count != 0 ? node.weight : FindClosest(*root_, pixel, 0);
      targetRow[x] = static_cast<uint8_t>(index);
    }
    sourceRow += image_.sourceStride;
    targetRow += image_.targetStride;
  }
}

const ColorNode& ColorTree::Descend(const uint8_t* colour) const {
  const ColorNode* node = root_;
  for (;;) {
    uint32_t k = ChildPosition(colour, node->centre);
    if (!IsLive(*node, k)) return *node;
    node = node->child[k];
  }
}

uint32_t ColorTree::FindClosest(const ColorNode& node, const uint8_t* colour,
                                uint32_t fallback) const {
  ClosestSearch search{colour, 0xFFFFFFFF, fallback};
  Search(node, search);
  return search.closestIndex;
}

void ColorTree::Search(const ColorNode& node, ClosestSearch& search) const {
  for (uint32_t k = 0; k < 8; ++k) {
    if (IsLive(node, k)) Search(*node.child[k], search);
  }
  if (node.count == 0) return;
  const uint8_t* entry = image_.palette[node.weight];
  uint32_t distance = 0;
  for (uint32_t c = 0; c < 3; ++c) {
    int difference = entry[c] - search.colour[c];
    distance += static_cast<uint32_t>(difference * difference);
  }
  if (distance < search.bestDistance) {
    search.bestDistance = distance;
    search.closestIndex = node.weight;
  }
}
