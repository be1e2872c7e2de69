// The render system's texture store: images named by the graphics settings,
// looked up by key when a pass binds one, decoded with stb_image and uploaded
// with their mipmaps on first use, and released when a new scene begins.
#include <GL/glew.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/files.h"
#include "graphics/imagefile.h"
#include "graphics/rendersystem.h"

namespace VelkEngine {

namespace {

// The folder the image paths are expected to lie in, and its length.
constexpr std::size_t kTextureFolderLength = 19;  // "Resources/Textures/"
// A dot and a three-letter extension.
constexpr std::size_t kExtensionLength = 4;

// The file name of path without its folders and its last extension.
std::string FileStem(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

// Uploads the mipmap levels below level 0 of the bound texture, each the
// 2 x 2 box average of the level above (a side of 1 texel stays 1), down to
// 1 x 1. Software GL builds them by drawing each level, which costs far more.
void UploadMipmaps(const unsigned char* pixels, int width, int height) {
    std::vector<unsigned char> levels[2];
    const unsigned char* above = pixels;
    for (int level = 1; width > 1 || height > 1; ++level) {
        const int w = std::max(1, width / 2), h = std::max(1, height / 2);
        std::vector<unsigned char>& below = levels[level % 2];
        below.resize(static_cast<std::size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y) {
            const int y0 = height == 1 ? 0 : 2 * y, y1 = height == 1 ? 0 : 2 * y + 1;
            for (int x = 0; x < w; ++x) {
                const int x0 = width == 1 ? 0 : 2 * x, x1 = width == 1 ? 0 : 2 * x + 1;
                const unsigned char* a = &above[(static_cast<std::size_t>(y0) * width + x0) * 4];
                const unsigned char* b = &above[(static_cast<std::size_t>(y0) * width + x1) * 4];
                const unsigned char* c = &above[(static_cast<std::size_t>(y1) * width + x0) * 4];
                const unsigned char* d = &above[(static_cast<std::size_t>(y1) * width + x1) * 4];
                unsigned char* out = &below[(static_cast<std::size_t>(y) * w + x) * 4];
                for (int k = 0; k < 4; ++k) out[k] = static_cast<unsigned char>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
            }
        }
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, below.data());
        above = below.data();
        width = w;
        height = h;
    }
}

// The GL texture limit: the longest side a texture may have (0 when GL
// does not say).
int TextureSideLimit() {
    GLint gl_limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &gl_limit);
    return gl_limit > 0 ? gl_limit : 0;
}

// Reads the image file at path whole into data, within kMaxImageFileBytes,
// and its header: width and height, when path is a regular file of an image
// stb_image reads whose size is within the bounds (ImageSizeProblem).
// Otherwise false, with data left empty; a file that is no regular file (a
// FIFO would block the open), a file past the bound and an image too large
// are reported by path.
bool ReadImage(const std::string& path, std::string& data, int& width, int& height) {
    if (ReportFileProblem("Texture", path, ReadBoundedFile(path, kMaxImageFileBytes, data))) return false;
    if (!ReadImageHeader(data, width, height)) {
        data.clear();
        return false;
    }
    const std::string problem = ImageSizeProblem(width, height, TextureSideLimit());
    if (!problem.empty()) {
        std::printf("Texture %s: %d x %d texels, %s; not loaded\n", path.c_str(), width, height, problem.c_str());
        data.clear();
        return false;
    }
    return true;
}

// The working folder with a closing slash ("" when it cannot be read).
std::string WorkingFolder() {
    char buffer[4096];
    if (getcwd(buffer, sizeof(buffer)) == nullptr) return std::string();
    std::string folder(buffer);
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

std::string TextureKey(const std::string& path) {
    if (path.size() < kTextureFolderLength) {
        const std::string stem = FileStem(path);
        std::printf("Texture path too short for a key: %s (using %s)\n", path.c_str(), stem.c_str());
        return stem;
    }
    if (path.size() < kTextureFolderLength + kExtensionLength) return path.substr(kTextureFolderLength);
    return path.substr(kTextureFolderLength, path.size() - kTextureFolderLength - kExtensionLength);
}

void RenderSystem::LoadTexture() {
    // Textures of an earlier load (the editor's import reloads everything).
    if (!m_texture_ids.empty())
        glDeleteTextures(static_cast<GLsizei>(m_texture_ids.size()), m_texture_ids.data());
    const std::size_t count = m_texture_paths.size();
    m_texture_ids.assign(count, 0);
    m_texture_opaque.assign(count, false);
    m_texture_sizes.assign(count, glm::ivec2(0));
    m_texture_state.assign(count, TextureState::Failed);
    m_texture_files.assign(count, std::string());
    m_textures.clear();
    ++m_texture_generation;
    if (count == 0) return;
    glGenTextures(static_cast<GLsizei>(count), m_texture_ids.data());

    // Only the image headers are read now: an image is decoded and uploaded
    // when it is first drawn, so that what a scene never shows costs neither
    // start-up time nor memory (its file is read once here, once then).
    const std::string folder = WorkingFolder();
    std::string data;
    for (std::size_t i = 0; i < count; ++i) {
        int width = 0, height = 0;
        if (!ReadImage(m_texture_paths[i], data, width, height)) {
            std::printf("ERROR: Failed to load texture.\n");
            continue;
        }
        // Decoded later, perhaps from another working folder.
        const std::string& path = m_texture_paths[i];
        m_texture_files[i] = path.empty() || path[0] == '/' ? path : folder + path;
        m_texture_state[i] = TextureState::Pending;
        m_textures.emplace(TextureKey(path), static_cast<std::uint32_t>(i));
    }
}

void RenderSystem::UploadTexture(std::size_t position) {
    // The file may have changed since its header was read: it is read and
    // checked again before its pixels are decoded, and they are decoded within
    // what an image of its header's size needs (data that inflate past it are
    // refused).
    int width = 0, height = 0;
    unsigned char* pixels = nullptr;
    const std::string& path = m_texture_files[position];
    if (std::string data; ReadImage(path, data, width, height)) {
        const DecodedImage image = DecodeImage(data, width, height);
        pixels = image.pixels;
        if (image.over_budget)
            std::printf("Texture %s: %d x %d texels whose decoding needs more than %zu bytes; not loaded\n",
                        path.c_str(), width, height, ImageDecodeBudget(width, height));
    }
    if (pixels == nullptr) {
        std::printf("ERROR: Failed to load texture.\n");
        m_texture_state[position] = TextureState::Failed;
        return;
    }
    glBindTexture(GL_TEXTURE_2D, m_texture_ids[position]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    UploadMipmaps(pixels, width, height);

    bool opaque = true;
    for (std::size_t texel = 0; opaque && texel < static_cast<std::size_t>(width) * height; ++texel)
        opaque = pixels[texel * 4 + 3] == 255;
    FreeImagePixels(pixels);
    m_texture_opaque[position] = opaque;
    m_texture_sizes[position] = glm::ivec2(width, height);
    m_texture_state[position] = TextureState::Uploaded;
    m_texture_bytes += static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u * 4u / 3u;
}

void RenderSystem::ReleaseTextures() {
    bool released = false;
    for (std::size_t i = 0; i < m_texture_state.size(); ++i) {
        if (m_texture_state[i] != TextureState::Uploaded) continue;
        // A fresh name without storage; the image is read again on its next use.
        glDeleteTextures(1, &m_texture_ids[i]);
        glGenTextures(1, &m_texture_ids[i]);
        m_texture_state[i] = TextureState::Pending;
        released = true;
    }
    m_texture_bytes = 0;
    ++m_texture_generation;
    // The driver's freed texture storage goes back to the system.
    if (released) malloc_trim(0);
}

std::uint32_t RenderSystem::TextureAt(std::uint32_t position) {
    if (position >= m_texture_ids.size() || position >= m_texture_state.size()) return 0;
    if (m_texture_state[position] == TextureState::Pending) UploadTexture(position);
    if (m_texture_state[position] == TextureState::Uploaded) return m_texture_ids[position];
    // An image that could not be decoded binds the first texture, as an unknown key does.
    return position == 0 ? m_texture_ids[0] : TextureAt(0);
}

std::uint32_t RenderSystem::TextureName(const std::string& key) {
    // An unknown key is entered with position 0: the first texture.
    return TextureAt(TexturePosition(key));
}

void RenderSystem::BindTexture(const std::string& key) { glBindTexture(GL_TEXTURE_2D, TextureName(key)); }

}  // namespace VelkEngine
