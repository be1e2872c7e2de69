// UI elements: dispatch by name through the handler table (names the table
// does not hold do nothing and are not added), the bar geometry taken at the
// first update, and the reflection the level editor reads.
#include <gtest/gtest.h>

#include <rttr/type>

#include <string>

#include "game/gamestates.h"
#include "ui/uielement.h"
#include "uiscene.h"

using namespace VelkEngine;
using namespace VelkTest;

namespace {

// Headless scene whose elements each carry a transform, a render, a font and a UIElement, so any
// change a handler made would show on one of them.
class UIElementTest : public UIScene {
protected:
    ObjectBuilder Element(const std::string& object, const std::string& name, float x = 0.0f, float sx = 1.0f) {
        // The render loads hidden with alpha 0.25 and the font with alpha 0.5, so the test can
        // tell whether a handler touched them.
        return Record(object, {{"Transform", TransformAt(x, 0, sx, 10)},
                               {"Render", RenderWith("Pic", 0.25f, false)},
                               {"Font", R"({"m_text": "T", "m_colour": [1, 1, 1, 0.5]})"},
                               {"UIElement", ElementNamed(name)}});
    }
};

}  // namespace

TEST_F(UIElementTest, NamesWithoutAHandlerLeaveTheElementAsLoadedAndTheTableUnchanged) {
    Start();
    LoadScene(STATE_MAIN_MENU, {Element("Default", "ui_element_default"), Element("Unknown", "no_such_element")});
    // The size is read before stepping because a lookup that inserted missing names would grow the
    // table.
    const std::size_t keys = UIElementHandlers().size();
    Step(3);
    for (const char* name : {"Default", "Unknown"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(RenderOf(name)->m_tex, "Pic");
        EXPECT_FALSE(RenderOf(name)->m_visible);
        EXPECT_EQ(AlphaOf(name), 0.25f);
        EXPECT_EQ(Get<Font>(name)->m_colour[3], 0.5f);
        EXPECT_TRUE(Get<Font>(name)->m_active);
    }
    EXPECT_EQ(UIElementHandlers().size(), keys);
    EXPECT_EQ(UIElementHandlers().count("no_such_element"), 0u);
    // ui_element_default resolves to NoHandler, which is why its element stays exactly as loaded.
    EXPECT_EQ(FindUIElementHandler("ui_element_default"), &NoHandler);
}

TEST_F(UIElementTest, FirstUpdateTakesTheBarGeometryFromTheTransform) {
    Start();
    LoadScene(STATE_MAIN_MENU, {Element("Bar", "ui_element_default", 100.0f, 50.0f)});
    UIElement* bar = Get<UIElement>("Bar");
    EXPECT_EQ(bar->m_bar_width, 125.0f);
    EXPECT_EQ(bar->m_bar_left, -542.5f);
    // Setting all three flags first shows which of them the first update resets and which it
    // keeps.
    bar->m_fade_started = bar->m_banner_fade_started = bar->m_float_shown = true;
    Step();
    EXPECT_EQ(bar->m_bar_width, 50.0f);
    // Left is start x minus half the width: 100 - 50 / 2 = 75.
    EXPECT_EQ(bar->m_bar_left, 75.0f);
    EXPECT_EQ(bar->m_start_x, 100.0f);
    EXPECT_FALSE(bar->m_fade_started);
    EXPECT_FALSE(bar->m_banner_fade_started);
    EXPECT_TRUE(bar->m_float_shown);
    EXPECT_EQ(bar->m_dt, kFixedStep);
}

TEST(UIElementReflection, OfferTheNameToTheEditor) {
    const rttr::type type = rttr::type::get_by_name("VelkEngine::UIElement");
    ASSERT_TRUE(type.is_valid());
    EXPECT_TRUE(type.get_metadata("isInspect").to_bool());
    EXPECT_EQ(type.get_metadata("componentname").to_string(), "UIElement");
    const rttr::property name = type.get_property("m_ui_element_name");
    ASSERT_TRUE(name.is_valid());
    EXPECT_EQ(name.get_metadata("name").to_string(), "UI Element Name");
    EXPECT_EQ(name.get_metadata("typeinfo").to_string(), "std::string");
    // Only the name is stored, so the bar geometry and fade flags are rebuilt at run time rather
    // than read from a file.
    EXPECT_EQ(UIElement::Fields().StoredKeys(), std::vector<std::string>{"m_ui_element_name"});
}
