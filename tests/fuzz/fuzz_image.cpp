// Fuzz target for the texture store's image decode: the input is an image
// file of any format stb_image reads (it goes by the content, whatever a
// file's name says; scripts/fuzz seeds JPEG, PNG, BMP, PSD, HDR and TGA
// files), read by its header, refused past the bounds as the store refuses
// it, and decoded with stb_image within the budget of its header's size.
// Every decoded texel is read. Crashes, sanitizer reports and a decode that
// takes more memory than the budget (over the fuzzer's memory limit) are
// findings. scripts/fuzz builds and runs it.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "graphics/imagefile.h"

using namespace VelkEngine;

namespace {

// The GL texture limit of the display the tests run on.
constexpr int kSideLimit = 16384;

// The input as the store reads an image: a regular file (this one in memory),
// open at its start. stb_image skips a JPEG segment by seeking, which a
// stream of fmemopen refuses past its end (stb_image then reads on from
// wherever its buffer ended, as no file the store opens makes it do).
std::FILE* RegularFile(const std::uint8_t* data, std::size_t size) {
    const int fd = memfd_create("image", 0);
    if (fd < 0) return nullptr;
    std::FILE* file = nullptr;
    if (write(fd, data, size) == static_cast<ssize_t>(size) && lseek(fd, 0, SEEK_SET) == 0)
        file = fdopen(fd, "rb");
    if (file == nullptr) close(fd);
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = RegularFile(data, size);
    if (file == nullptr) return 0;
    int width = 0, height = 0;
    if (ReadImageHeader(file, width, height) && ImageSizeProblem(width, height, kSideLimit).empty()) {
        const DecodedImage image = DecodeImage(file, width, height);
        if (image.pixels != nullptr) {
            unsigned sum = 0;
            for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height * 4; ++i) sum += image.pixels[i];
            if (sum == 1) std::fputc(0, stderr);  // keeps the reads
            FreeImagePixels(image.pixels);
        }
    }
    std::fclose(file);
    return 0;
}
