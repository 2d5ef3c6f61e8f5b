// The org chart template: a company in three levels under its chief executive, with an advisory board beside
// her on a dashed line. Levels are joined by stepped lines, the way org charts are drawn on paper.

#include <array>

#include "model/ZNShapeConnectionModel.h"
#include "tools/make-templates/Palette.h"
#include "tools/make-templates/TemplateBuilder.h"
#include "tools/make-templates/Templates.h"

namespace skemo::templates {

// Each manager is joined to the chief, and each team to its manager, as soon as the box exists, so
// boxes and lines alternate in the stacking order.
void drawOrgChart(TemplateBuilder& b) {
    b.title("Our Organization", 240.0f);

    Look chief = labelLook(gfx::Color::white(), 17.0f, true);
    chief.stroke = hex(0x1B365D);
    chief.style = gradientStyle(hex(0x3D6FA8), hex(0x1B3F6B));
    Look head = chief;
    head.stroke = hex(0x2E6DB4);
    head.fontSize = 15.0f;
    head.style = gradientStyle(hex(0x6FA3DC), hex(0x3A78BF));
    Look team;
    team.fill = hex(0xEAF2FB);
    team.stroke = hex(0x5B8CC6);
    team.text = hex(0x1B3A5C);
    team.fontSize = 14.0f;
    team.style = shadowStyle(2.0f, 5.0f, 0.25f);
    Look advisory = team;
    advisory.fill = hex(0xFFFFFF);
    advisory.stroke = hex(0x8A99AA);
    advisory.dashStyle = 2;
    advisory.text = hex(0x4A5568);
    // The copy of team shares its style object. Clearing the pointer here drops the shadow from
    // this look alone and leaves team as it was.
    advisory.style = nullptr;

    auto ceo = b.rectangle({512.0f, 215.0f}, {250.0f, 84.0f}, "Maria Lopez\nChief Executive", chief);
    auto board = b.rectangle({852.0f, 215.0f}, {170.0f, 60.0f}, "Advisory Board", advisory);

    const std::array<float, 3> headX{182.0f, 512.0f, 842.0f};
    const std::array<const char*, 3> heads{"Tom Becker\nOperations", "Priya Nair\nEngineering", "Jonas Weber\nSales"};
    // A flat list with two teams per manager: manager i has entries 2i and 2i + 1, so Sales (i =
    // 2) gets "Key Accounts" and "Marketing". A further manager needs an entry in headX and heads
    // and two here.
    const std::array<const char*, 6> teams{"Finance",      "People",       "Platform",
                                           "Product Apps", "Key Accounts", "Marketing"};

    Look line;
    line.stroke = hex(0x5B6B7F);
    line.lineWidth = 2.0f;
    Link step(ConnectionStyleDoubleElbow);
    step.headArrow = 0;
    for (std::size_t i = 0; i < heads.size(); ++i) {
        auto manager = b.rectangle({headX[i], 570.0f}, {210.0f, 76.0f}, heads[i], head);
        b.connect(ceo, manager, step, line);
        for (std::size_t j = 0; j < 2; ++j) {
            // Managers stand 330 apart and teams 82.5 to either side, so all six team centres are
            // 165 apart: 99.5, 264.5, 429.5 and so on. Boxes 150 wide leave gaps of 15.
            const float x = headX[i] + (j == 0 ? -82.5f : 82.5f);
            auto member = b.rectangle({x, 830.0f}, {150.0f, 60.0f}, teams[2 * i + j], team);
            b.connect(manager, member, step, line);
        }
    }

    Look dashed = line;
    dashed.stroke = hex(0x8A99AA);
    dashed.dashStyle = 2;
    Link advice(ConnectionStyleStraight);
    advice.headArrow = 0;
    b.connect(ceo, board, advice, dashed);
}

}  // namespace skemo::templates
