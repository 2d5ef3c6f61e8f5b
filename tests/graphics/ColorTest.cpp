/*
 * Checks a colour value that remembers its model, grey or RGB, along with its components, and can
 * also be no colour at all. Equality looks at the model too, so colours that look alike can
 * differ; rgba() gives a common form for comparing them.
 */
#include <gtest/gtest.h>

#include "platform/graphics/Color.h"

using gfx::Color;

TEST(ColorTest, KeepsItsModelAndComponents) {
    const Color grey = Color::grey(1.0f, 0.5f);
    EXPECT_EQ(grey.model(), Color::Model::Grey);
    // Grey and alpha. The assertion stops the test before the indexing below could run past the
    // end.
    ASSERT_EQ(grey.components().size(), 2u);
    EXPECT_EQ(grey.components()[0], 1.0f);
    EXPECT_EQ(grey.alpha(), 0.5f);

    const Color orange = Color::rgb(1.0f, 0.5f, 0.0f);
    EXPECT_EQ(orange.model(), Color::Model::RGB);
    // Alpha comes last and is 1 when not given.
    ASSERT_EQ(orange.components().size(), 4u);
    EXPECT_EQ(orange.components()[1], 0.5f);
    EXPECT_EQ(orange.alpha(), 1.0f);

    EXPECT_TRUE(Color().isNone());
    EXPECT_TRUE(Color().components().empty());
    EXPECT_FALSE(Color().rgba().has_value());
    // A pattern needs a picture; without one there is no colour.
    EXPECT_TRUE(Color::pattern(nullptr).isNone());
}

TEST(ColorTest, EqualityIsByModelAndComponents) {
    EXPECT_EQ(Color::rgb(0.2f, 0.4f, 0.6f, 1.0f), Color::rgb(0.2f, 0.4f, 0.6f));
    EXPECT_NE(Color::grey(1.0f), Color::rgb(1.0f, 1.0f, 1.0f));  // the same white in two models
    EXPECT_EQ(Color::grey(1.0f).rgba(), Color::rgb(1.0f, 1.0f, 1.0f).rgba());
    // Clear is a real colour, grey with alpha 0, and so not equal to the empty Color() below.
    EXPECT_EQ(Color::clear(), Color::grey(0.0f, 0.0f));
    EXPECT_NE(Color::clear(), Color());
}

TEST(ColorTest, WithAlphaReplacesOnlyTheAlpha) {
    const Color red = Color::rgb(1.0f, 0.0f, 0.0f);
    const Color faded = red.withAlpha(0.25f);
    EXPECT_EQ(faded, Color::rgb(1.0f, 0.0f, 0.0f, 0.25f));
    EXPECT_EQ(red.alpha(), 1.0f);
    // Changing the alpha must not convert the colour to RGB.
    EXPECT_EQ(Color::white().withAlpha(0.0f).model(), Color::Model::Grey);
    // No colour stays no colour; an alpha does not turn it into black.
    EXPECT_TRUE(Color().withAlpha(1.0f).isNone());
}
