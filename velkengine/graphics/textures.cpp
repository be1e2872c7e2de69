// The render system's texture store: images named by the graphics settings,
// decoded with stb_image, and looked up by key when a pass binds one.
#include <GL/glew.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <cstdio>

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
    m_texture_ids.assign(m_texture_paths.size(), 0);
    m_texture_opaque.assign(m_texture_paths.size(), false);
    m_textures.clear();

    for (std::size_t i = 0; i < m_texture_paths.size(); ++i) {
        glGenTextures(1, &m_texture_ids[i]);
        glBindTexture(GL_TEXTURE_2D, m_texture_ids[i]);

        int width = 0, height = 0, channels = 0;
        unsigned char* pixels = nullptr;
        if (FILE* file = std::fopen(m_texture_paths[i].c_str(), "rb")) {
            pixels = stbi_load_from_file(file, &width, &height, &channels, 4);
            std::fclose(file);
        }
        if (pixels == nullptr) {
            std::printf("ERROR: Failed to load texture.\n");
            continue;
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glGenerateMipmap(GL_TEXTURE_2D);
        bool opaque = true;
        for (std::size_t texel = 0; opaque && texel < static_cast<std::size_t>(width) * height; ++texel)
            opaque = pixels[texel * 4 + 3] == 255;
        m_texture_opaque[i] = opaque;
        m_textures.emplace(TextureKey(m_texture_paths[i]), static_cast<std::uint32_t>(i));
        stbi_image_free(pixels);
    }
}

std::uint32_t RenderSystem::TextureName(const std::string& key) {
    // An unknown key is entered with position 0: the first texture.
    const std::uint32_t position = TexturePosition(key);
    return position < m_texture_ids.size() ? m_texture_ids[position] : 0;
}

void RenderSystem::BindTexture(const std::string& key) { glBindTexture(GL_TEXTURE_2D, TextureName(key)); }

}  // namespace VelkEngine
