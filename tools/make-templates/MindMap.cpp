// The mind map template: a product launch in the middle, six coloured branches around it, each with two
// thoughts. The branches are of different kinds (ellipses, a warning triangle, an idea cloud) and hang on curved
// lines in their own colour.

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "model/ZNBackground.h"
#include "model/ZNShapeConnectionModel.h"
#include "tools/make-templates/Palette.h"
#include "tools/make-templates/TemplateBuilder.h"
#include "tools/make-templates/Templates.h"

namespace skemo::templates {

namespace {

enum class BranchShape { Ellipse, Triangle, Cloud };

struct Branch {
    const char* label;
    std::uint32_t colour;
    std::uint32_t tint;
    BranchShape shape;
    std::array<const char*, 2> thoughts;
};

// The outline of a small cloud about its centre: a circle whose radius swells and shrinks seven times around.
std::vector<geom::Point> cloudPoints(float width, float height) {
    std::vector<geom::Point> points;
    constexpr int kCount = 56;
    for (int k = 0; k < kCount; ++k) {
        const double angle = 2.0 * std::numbers::pi * k / kCount;
        const double swell = 1.0 + 0.07 * std::cos(7.0 * angle);
        points.push_back({static_cast<float>(width / 2 * swell * std::cos(angle)),
                          static_cast<float>(height / 2 * swell * std::sin(angle))});
    }
    return points;
}

}  // namespace

void drawMindMap(TemplateBuilder& b) {
    // Warm paper, one of the plain backgrounds of the canvas settings.
    b.setBackground(ZNBackground::backgroundWithColor(hex(0xFFFBF0)));
    b.title("Planning a Product Launch", 0.0f);

    Look hub = labelLook(hex(0x5D3A00), 20.0f, true);
    hub.stroke = hex(0xB9770E);
    hub.lineWidth = 3.0f;
    hub.style = radialStyle(hex(0xFFF6D5), hex(0xF5B041));
    auto centre = b.circle({512.0f, 527.0f}, 88.0f, "Product\nLaunch", hub);

    const std::array<Branch, 6> branches{{
        {"Goals", 0x1E8449, 0xD5F5E3, BranchShape::Ellipse, {"1,000 sign-ups", "Press coverage"}},
        {"Audience", 0x2874A6, 0xD6EAF8, BranchShape::Ellipse, {"Small teams", "Freelancers"}},
        {"Timeline", 0x7D3C98, 0xEBDEF0, BranchShape::Ellipse, {"Beta in May", "Launch in June"}},
        {"Budget", 0xCA6F1E, 0xFDEBD0, BranchShape::Ellipse, {"Ads: $5,000", "Events: $2,000"}},
        {"Risks", 0xB03A2E, 0xFADBD8, BranchShape::Triangle, {"Late features", "Server load"}},
        {"Ideas", 0x138D75, 0xD1F2EB, BranchShape::Cloud, {"Launch video", "Referral bonus"}},
    }};
    const std::array<float, 3> rows{250.0f, 527.0f, 804.0f};
    for (std::size_t i = 0; i < branches.size(); ++i) {
        const Branch& branch = branches[i];
        const bool leftSide = i < 3;
        const float x = leftSide ? 294.0f : 730.0f;
        const float y = rows[i % 3];

        Look look = labelLook(hex(branch.colour), 17.0f, true);
        look.fill = hex(branch.tint);
        look.stroke = hex(branch.colour);
        look.lineWidth = 2.5f;
        look.style = shadowStyle(2.0f, 5.0f, 0.2f);
        std::shared_ptr<ZNShapeModelObject> node;
        switch (branch.shape) {
            case BranchShape::Ellipse:
                node = b.ellipse({x, y}, {160.0f, 62.0f}, branch.label, look);
                break;
            case BranchShape::Triangle:
                node =
                    b.polygon({x, y + 10.0f}, {{0.0f, -52.0f}, {68.0f, 38.0f}, {-68.0f, 38.0f}}, 5, branch.label, look);
                break;
            case BranchShape::Cloud:
                node = b.curve({x, y}, cloudPoints(170.0f, 84.0f), true, branch.label, look);
                break;
        }

        Look limb;
        limb.stroke = hex(branch.colour);
        limb.lineWidth = 4.0f;
        Link bough(ConnectionStyleSCurve);
        bough.headArrow = 0;
        b.connect(centre, node, bough, limb);

        Look thought = labelLook(hex(branch.colour), 14.0f, false);
        thought.stroke = hex(branch.colour);
        thought.lineWidth = 1.5f;
        Look twig = limb;
        twig.lineWidth = 2.0f;
        Link sprig(ConnectionStyleArc);
        sprig.headArrow = 0;
        for (std::size_t j = 0; j < branch.thoughts.size(); ++j) {
            const float tx = leftSide ? 104.0f : 920.0f;
            const float ty = y + (j == 0 ? -58.0f : 58.0f);
            // Each thought sits in a capsule just wider than its words.
            const geom::Size words = TemplateBuilder::labelSize(branch.thoughts[j], thought);
            auto leaf = b.ellipse({tx, ty}, {words.width + 36.0f, words.height + 16.0f}, branch.thoughts[j], thought);
            b.connect(node, leaf, sprig, twig);
        }
    }
}

}  // namespace skemo::templates
