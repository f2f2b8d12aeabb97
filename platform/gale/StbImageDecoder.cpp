// The image decoder's body, alone in this file so it builds with wrapping integer arithmetic:
// its JPEG path multiplies a corrupt file's coefficients past the range of int.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
// The common forms only: the decoder's rarer readers (PSD, PIC, PNM, HDR) add nothing
// the game's content uses, and each is more of it that hostile files can reach.
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STBI_ONLY_TGA
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop
