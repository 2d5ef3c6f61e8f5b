// The flow chart template: how a support request is handled, from its arrival to its closing. Rounded start and
// end points, process boxes and decisions down the middle, a detour on the right and a loop back on the left.

#include "model/ZNShapeConnectionModel.h"
#include "tools/make-templates/Palette.h"
#include "tools/make-templates/TemplateBuilder.h"
#include "tools/make-templates/Templates.h"

namespace skemo::templates {

void drawFlowChart(TemplateBuilder& b) {
    const float left = 150.0f, middle = 470.0f, right = 820.0f;

    b.title("Handling a Support Request", 320.0f);

    Look start = labelLook(gfx::Color::white(), 16.0f, true);
    start.stroke = hex(0x1E8449);
    start.style = gradientStyle(hex(0x7DDBA3), hex(0x27AE60));
    Look finish = start;
    finish.stroke = hex(0xA93226);
    finish.style = gradientStyle(hex(0xF5A195), hex(0xE74C3C));

    Look step;
    step.fill = hex(0xEAF2FB);
    step.stroke = hex(0x2E6DB4);
    step.text = hex(0x1B3A5C);
    step.style = shadowStyle();
    Look side = step;
    side.fill = hex(0xF4ECF7);
    side.stroke = hex(0x8E44AD);
    side.text = hex(0x4A235A);
    Look question = step;
    question.fill = hex(0xFFF4D6);
    question.stroke = hex(0xC99A06);
    question.text = hex(0x5C4400);
    question.fontName = "Helvetica-Bold";

    const geom::Size box{200.0f, 64.0f}, decision{230.0f, 120.0f};
    auto arrives = b.ellipse({middle, 152.0f}, {200.0f, 64.0f}, "Request arrives", start);
    auto log = b.rectangle({middle, 271.0f}, box, "Log the request", step);
    auto known = b.diamond({middle, 418.0f}, decision, "Known problem?", question);
    auto apply = b.rectangle({middle, 605.0f}, box, "Apply the fix", step);
    auto happy = b.diamond({middle, 752.0f}, decision, "Customer happy?", question);
    auto close = b.ellipse({middle, 939.0f}, {200.0f, 64.0f}, "Close the request", finish);
    auto investigate = b.rectangle({right, 418.0f}, box, "Investigate", side);
    auto write = b.rectangle({right, 605.0f}, box, "Write a new fix", side);
    auto follow = b.rectangle({left, 752.0f}, {180.0f, 64.0f}, "Follow up with the customer", side);

    Look arrow = labelLook(hex(0x2D3748), 14.0f, true);
    arrow.stroke = hex(0x4A5568);
    const Link down(ConnectionStyleStraight);
    b.connect(arrives, log, down, arrow);
    b.connect(log, known, down, arrow);
    b.connect(known, apply, Link(ConnectionStyleStraight, "Yes"), arrow);
    b.connect(apply, happy, down, arrow);
    b.connect(happy, close, Link(ConnectionStyleStraight, "Yes"), arrow);
    b.connect(known, investigate, Link(ConnectionStyleStraight, "No"), arrow);
    b.connect(investigate, write, down, arrow);
    b.connect(write, apply, down, arrow);
    b.connect(happy, follow, Link(ConnectionStyleStraight, "No"), arrow);
    // The way back to the start of the process is drawn dashed, so that it reads as a loop and not as the flow.
    Look loop = arrow;
    loop.dashStyle = 2;
    Link back(ConnectionStyleElbow);
    back.headArrow = 7;
    back.filletRadius = 12.0f;
    b.connect(follow, log, back, loop);
}

}  // namespace skemo::templates
