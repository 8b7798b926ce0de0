/* stb_image as a peer of bench/peers: decodes a binary PGM or PPM (stb reads no other Netpbm
 * variant) to 32-bit pixels in memory and writes nothing. */
#include <stdio.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNM
#include <stb/stb_image.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: stb_load FILE\n");
    return 2;
  }
  int width, height, channels;
  unsigned char* pixels = stbi_load(argv[1], &width, &height, &channels, 4);
  if (pixels == NULL) {
    fprintf(stderr, "%s: %s\n", argv[1], stbi_failure_reason());
    return 1;
  }
  stbi_image_free(pixels);
  return 0;
}
