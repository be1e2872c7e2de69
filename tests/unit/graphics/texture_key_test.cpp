// The texture key of an image path.
#include <gtest/gtest.h>

#include "graphics/rendersystem.h"

using namespace VelkEngine;

TEST(TextureKey, FolderAndThreeLetterExtensionAreCut) {
    struct Case {
        const char* path;
        const char* key;
    } cases[] = {
        {"Resources/Textures/UI_CircleGreen.png", "UI_CircleGreen"},
        {"Resources/Textures/Crosshair.png", "Crosshair"},
        {"Resources/Textures/Sheets/Unit.jpg", "Sheets/Unit"},
        {"Resources/Textures/abcd", ""},             // 23 characters: four are cut
        {"Resources/Textures/abc", "abc"},           // 19 to 22 characters: nothing cut from the end
        {"Resources/Textures/", ""},                 // exactly the folder
        {"Resources/Textures/name.jpeg", "name."},   // the rule cuts four characters, not the extension
    };
    for (const Case& c : cases) EXPECT_EQ(TextureKey(c.path), c.key) << c.path;
}

TEST(TextureKey, PathTooShortForAKeyUsesTheFileStemAndSaysSo) {
    struct Case {
        const char* path;
        const char* key;
    } cases[] = {
        {"art/Logo.png", "Logo"},
        {"Logo.png", "Logo"},
        {"a\\b\\Icon.bmp", "Icon"},
        {"noext", "noext"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        const std::string key = TextureKey(c.path);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(key, c.key) << c.path;
        EXPECT_NE(output.find(c.path), std::string::npos) << output;
    }
}
