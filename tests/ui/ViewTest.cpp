#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/ui/Layer.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace {

using geom::Point;
using geom::Rect;
using ui::View;

// A view that lets every touch through to what lies below it.
class PassThroughView : public View {
public:
    using View::View;
    bool pointInside(Point, const ui::Event*) const override { return false; }
};

// A view that also takes touches up to 30 points outside its bounds (as an overlay whose buttons stick out).
class GenerousView : public View {
public:
    using View::View;
    bool pointInside(Point p, const ui::Event*) const override { return bounds().insetBy(-30.0f, -30.0f).contains(p); }
};

TEST(ViewTest, HitTestingFollowsSubviewOrderAndPointInside) {
    auto root = View::create({0, 0, 400, 400});
    auto below = View::create({0, 0, 200, 200});
    auto generous = std::make_shared<GenerousView>(Rect{100, 100, 50, 50});
    auto pass = std::make_shared<PassThroughView>(Rect{0, 0, 400, 400});
    root->addSubview(below);
    root->addSubview(generous);
    root->addSubview(pass);

    // The topmost view refuses every point, so hits fall through to the views below it.
    EXPECT_EQ(root->hitTest({10, 10}, nullptr), below.get());
    EXPECT_EQ(root->hitTest({120, 120}, nullptr), generous.get());
    // Outside its bounds, but inside what it accepts.
    EXPECT_EQ(root->hitTest({175, 125}, nullptr), generous.get());
    EXPECT_EQ(root->hitTest({300, 300}, nullptr), root.get());

    // Hidden or non-interactive views are skipped, and so are their subviews.
    generous->setHidden(true);
    EXPECT_EQ(root->hitTest({120, 120}, nullptr), below.get());
    generous->setHidden(false);
    generous->setUserInteractionEnabled(false);
    EXPECT_EQ(root->hitTest({120, 120}, nullptr), below.get());
    EXPECT_EQ(root->hitTest({500, 500}, nullptr), nullptr);
}

TEST(ViewTest, HitTestingGoesThroughTransforms) {
    auto root = View::create({0, 0, 400, 400});
    auto turned = View::create({100, 100, 100, 20});
    root->addSubview(turned);
    turned->setTransform(geom::AffineTransform::makeRotation(std::numbers::pi / 2));
    // Turned a quarter about its centre (150, 110), the bar now stands upright.
    EXPECT_EQ(root->hitTest({150, 150}, nullptr), turned.get());
    EXPECT_EQ(root->hitTest({190, 110}, nullptr), root.get());
}

TEST(ViewTest, AutoresizingSharesTheChangeAmongFlexibleParts) {
    struct Case {
        unsigned mask;
        Rect expected;
    };
    // The superview grows from 200 x 100 to 300 x 200; the subview starts at (20, 10, 100, 50).
    const Case cases[] = {
        {ui::AutoresizingNone, {20, 10, 100, 50}},
        {ui::AutoresizingFlexibleWidth, {20, 10, 200, 50}},
        {ui::AutoresizingFlexibleLeftMargin, {120, 10, 100, 50}},
        {ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight, {20, 10, 200, 150}},
        // Left margin 20 and right margin 80 share the 100 points in proportion: 20 and 80.
        {ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin, {40, 10, 100, 50}},
        {ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin, {20, 30, 100, 50}},
        {ui::AutoresizingFlexibleBottomMargin, {20, 10, 100, 50}},
    };
    for (const Case& c : cases) {
        auto parent = View::create({0, 0, 200, 100});
        auto child = View::create({20, 10, 100, 50});
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        parent->setBounds({0, 0, 300, 200});
        EXPECT_EQ(child->frame(), c.expected) << "mask " << c.mask;
    }

    // With autoresizing of subviews off nothing moves, and a parent that only moves resizes nothing.
    auto parent = View::create({0, 0, 200, 100});
    auto child = View::create({20, 10, 100, 50});
    child->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    parent->addSubview(child);
    parent->setFrame({50, 50, 200, 100});
    EXPECT_EQ(child->frame(), (Rect{20, 10, 100, 50}));
    parent->setAutoresizesSubviews(false);
    parent->setFrame({0, 0, 400, 100});
    EXPECT_EQ(child->frame(), (Rect{20, 10, 100, 50}));
    EXPECT_TRUE(parent->needsLayout());
}

TEST(ViewTest, ConversionRoundTripsBetweenViewsWithTransforms) {
    auto window = ui::Window::create({0, 0, 768, 1024});
    auto a = View::create({100, 200, 300, 300});
    auto b = View::create({10, 20, 100, 100});
    auto c = View::create({400, 50, 200, 100});
    window->addSubview(a);
    a->addSubview(b);
    window->addSubview(c);
    a->setBounds({-50, 0, 300, 300});  // scrolled
    b->setTransform(geom::AffineTransform::makeScale(2, 2));
    c->setTransform(geom::AffineTransform::makeRotation(0.3));

    const Point p{7, 9};
    const Point inC = b->convertPointToView(p, c.get());
    const Point back = c->convertPointToView(inC, b.get());
    EXPECT_NEAR(back.x, p.x, 1e-3);
    EXPECT_NEAR(back.y, p.y, 1e-3);
    // b's origin: a at (100, 200) scrolled by -50, b's frame (10, 20), scaled about its centre (60, 70).
    const Point origin = b->convertPointToView({0, 0}, nullptr);
    EXPECT_NEAR(origin.x, 100 + 50 + 60 - 100, 1e-3);
    EXPECT_NEAR(origin.y, 200 + 70 - 100, 1e-3);
    const Rect r = b->convertRectToView(b->bounds(), a.get());
    EXPECT_EQ(r, (Rect{-40, -30, 200, 200}));
    EXPECT_EQ(r, b->frame());
}

TEST(ViewTest, TreeOperationsKeepViewsAndLayersInTheSameOrder) {
    auto root = View::create({0, 0, 100, 100});
    auto a = View::create(), b = View::create(), c = View::create();
    a->setTag(1);
    b->setTag(2);
    c->setTag(3);
    root->addSubview(a);
    root->addSubview(b);
    root->insertSubviewBelow(c, a.get());
    // The root layer may hold layers of its own; they keep their place among the views' layers.
    auto extra = ui::Layer::create();
    root->layer().insertSublayerAbove(extra, &a->layer());
    root->bringSubviewToFront(c.get());
    root->insertSubviewAbove(b, c.get());

    std::vector<int> tags;
    for (auto& v : root->subviews()) tags.push_back(v->tag());
    EXPECT_EQ(tags, (std::vector<int>{1, 3, 2}));
    std::vector<const ui::Layer*> layers;
    for (auto& l : root->layer().sublayers()) {
        if (l != extra) layers.push_back(l.get());
    }
    EXPECT_EQ(layers, (std::vector<const ui::Layer*>{&a->layer(), &c->layer(), &b->layer()}));
    EXPECT_EQ(root->viewWithTag(3), c.get());

    c->removeFromSuperview();
    EXPECT_EQ(c->superview(), nullptr);
    EXPECT_EQ(c->layer().superlayer(), nullptr);
    EXPECT_EQ(root->subviews().size(), 2u);
    // A view cannot be put inside its own subtree.
    a->addSubview(root);
    EXPECT_EQ(root->superview(), nullptr);
}

}  // namespace
