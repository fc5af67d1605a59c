/*
 * Looks up the placeholder drawing for eight widget ids and checks that each is a non-empty
 * composite whose content area equals the expected view box.
 */
#include <gtest/gtest.h>

#include "skin/PlaceholderIcons.h"

TEST (PlaceholderIcons, EachWidgetKindHasItsOwnDrawingOfItsViewBox)
{
    const struct
    {
        juce::uint32 id;
        int width, height;
    } cases[] = {
        { 0x661B9A82, 512, 512 }, { 0x0F43BBAC, 512, 512 }, { 0x03407238, 512, 512 }, { 0x7684D3E6, 128, 512 },
        { 0x517D70BD, 512, 512 }, { 0xE79A47E0, 512, 512 }, { 0x95112947, 448, 512 }, { 0xD95799B8, 512, 512 },
    };

    for (const auto& c : cases)
    {
        const auto icon = createIcon (c.id);
        ASSERT_NE (icon, nullptr) << std::hex << c.id;

        const auto* composite = dynamic_cast<juce::DrawableComposite*> (icon.get());
        ASSERT_NE (composite, nullptr) << std::hex << c.id;
        EXPECT_EQ (composite->getContentArea(), juce::Rectangle<float> (0.0f, 0.0f, (float) c.width, (float) c.height))
            << std::hex << c.id;
        EXPECT_FALSE (icon->getDrawableBounds().isEmpty()) << std::hex << c.id << ": it draws something";
    }

    EXPECT_EQ (createIcon (0), nullptr);
    // One above the first id in the table, so a lookup that took the nearest entry instead of an
    // exact match would fail here.
    EXPECT_EQ (createIcon (0x661B9A83), nullptr);
}
