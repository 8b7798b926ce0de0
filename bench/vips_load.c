/* libvips as a peer of bench/peers that holds the whole picture, as a host must: decodes the
 * file into one block of memory and writes nothing. Built against the run-time library alone
 * (the -dev package is not needed), so the few calls it makes are declared here. */
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>

int vips_init(const char* argv0);
void* vips_image_new_from_file(const char* name, ...);
void* vips_image_write_to_memory(void* image, size_t* size);
const char* vips_error_buffer(void);

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: vips_load FILE\n");
    return 2;
  }
  if (vips_init(argv[0]) != 0) {
    fprintf(stderr, "vips_init: %s\n", vips_error_buffer());
    return 1;
  }
  void* image = vips_image_new_from_file(argv[1], NULL);
  size_t size = 0;
  void* pixels = image != NULL ? vips_image_write_to_memory(image, &size) : NULL;
  if (pixels == NULL) {
    fprintf(stderr, "%s: %s\n", argv[1], vips_error_buffer());
    return 1;
  }
  free(pixels); /* g_free, which is free */
  return 0;
}
