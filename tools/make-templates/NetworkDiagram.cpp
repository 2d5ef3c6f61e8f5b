// The network template: a small office behind its firewall. The internet cloud feeds a firewall and a router;
// the router serves a wireless access point with its devices and a switch with the printer and the file
// server, which is copied to its backup every night.

#include <cmath>
#include <numbers>
#include <vector>

#include "model/ZNShapeConnectionModel.h"
#include "tools/make-templates/Palette.h"
#include "tools/make-templates/TemplateBuilder.h"
#include "tools/make-templates/Templates.h"

namespace skemo::templates {

namespace {

// The corners of a regular hexagon with flat top and bottom, stretched to the given size.
std::vector<geom::Point> hexagon(float width, float height) {
    // The first corner lies at the far right (angle 0) and the others follow in steps of 60
    // degrees, so the upper and lower edges come out level. The height is that of the ellipse the
    // corners lie on: for 170 by 80 the side corners are at (±85, 0) and the rest at (±42.5,
    // ±34.6), since 40 × sin 60° is 34.6.
    std::vector<geom::Point> corners;
    for (int k = 0; k < 6; ++k) {
        const double angle = std::numbers::pi / 3 * k;
        corners.push_back(
            {static_cast<float>(width / 2 * std::cos(angle)), static_cast<float>(height / 2 * std::sin(angle))});
    }
    return corners;
}

// A cloud about its centre: lobes bulging out of an ellipse.
std::vector<geom::Point> cloud(float width, float height) {
    std::vector<geom::Point> points;
    constexpr int kCount = 64;
    for (int k = 0; k < kCount; ++k) {
        const double angle = 2.0 * std::numbers::pi * k / kCount;
        // The absolute sine peaks eight times in a turn, which gives eight lobes, and falls to
        // zero at each multiple of 45 degrees, which gives the notches between them. With 64
        // points every lobe gets eight steps, so both notch (k = 0) and peak (k = 4, swell 1.09)
        // are hit exactly. Keep kCount a multiple of 16 to preserve that.
        const double swell = 1.0 + 0.09 * std::fabs(std::sin(4.0 * angle));
        points.push_back({static_cast<float>(width / 2 * swell * std::cos(angle)),
                          static_cast<float>(height / 2 * swell * std::sin(angle))});
    }
    return points;
}

}  // namespace

// All shapes are made before the first cable, because connect needs both end items and because
// place stacks items in the order they are made.
void drawNetworkDiagram(TemplateBuilder& b) {
    b.title("Office Network", 200.0f);

    Look sky = labelLook(hex(0x1B4F72), 18.0f, true);
    sky.fill = hex(0xEBF5FB);
    sky.stroke = hex(0x5DADE2);
    sky.lineWidth = 2.5f;
    // The cloud stops one step short of a full turn and doesn't repeat its first point; the closed
    // flag passed here joins the ends.
    auto internet = b.curve({512.0f, 210.0f}, cloud(230.0f, 100.0f), true, "Internet", sky);

    Look guard = labelLook(gfx::Color::white(), 16.0f, true);
    guard.stroke = hex(0xA04000);
    guard.style = gradientStyle(hex(0xF0B27A), hex(0xDC7633));
    auto firewall = b.polygon({512.0f, 370.0f}, hexagon(170.0f, 80.0f), 2, "Firewall", guard);

    Look core = labelLook(gfx::Color::white(), 16.0f, true);
    core.stroke = hex(0x1B4F72);
    core.style = gradientStyle(hex(0x5499C7), hex(0x21618C));
    auto router = b.rectangle({512.0f, 515.0f}, {180.0f, 62.0f}, "Router", core);
    auto sw = b.rectangle({512.0f, 685.0f}, {180.0f, 62.0f}, "Switch", core);

    Look device;
    device.fill = hex(0xF4F6F7);
    device.stroke = hex(0x5D6D7E);
    device.text = hex(0x2C3E50);
    device.style = shadowStyle(2.0f, 5.0f, 0.25f);
    Look radio = device;
    radio.fill = hex(0xE8F8F5);
    radio.stroke = hex(0x17A589);
    radio.text = hex(0x0E6655);
    radio.fontName = "Helvetica-Bold";
    // The two wireless devices stand 80 to either side of this centre, at 110 and 270, so all
    // three have to move together.
    auto wifi = b.ellipse({190.0f, 685.0f}, {170.0f, 70.0f}, "Wi-Fi", radio);
    auto laptop = b.rectangle({110.0f, 875.0f}, {130.0f, 54.0f}, "Laptops", device);
    auto phone = b.rectangle({270.0f, 875.0f}, {130.0f, 54.0f}, "Phones", device);
    auto printer = b.rectangle({512.0f, 875.0f}, {150.0f, 54.0f}, "Printer", device);
    // The file server shares its y with the switch and its x with the backup, which keeps the
    // straight links to both level and upright.
    auto files = b.rectangle({834.0f, 685.0f}, {170.0f, 56.0f}, "File Server", device);
    auto backup = b.rectangle({834.0f, 875.0f}, {170.0f, 56.0f}, "Backup", device);

    Look cable = labelLook(hex(0x34495E), 13.0f, false);
    cable.stroke = hex(0x34495E);
    cable.lineWidth = 2.5f;
    Link both(ConnectionStyleStraight);
    both.headArrow = 2;
    both.tailArrow = 2;
    b.connect(internet, firewall, both, cable);
    Link plug(ConnectionStyleStraight);
    plug.headArrow = 4;
    b.connect(firewall, router, plug, cable);
    b.connect(router, sw, plug, cable);
    // The router and the Wi-Fi point differ in both x and y, so a straight link would run aslant;
    // this one turns a corner instead.
    Link branch(ConnectionStyleElbow);
    branch.headArrow = 4;
    b.connect(router, wifi, branch, cable);
    b.connect(sw, files, plug, cable);
    b.connect(sw, printer, plug, cable);

    Look air = cable;
    air.stroke = hex(0x17A589);
    air.lineWidth = 2.0f;
    air.dashStyle = 4;
    Link wireless(ConnectionStyleArc);
    wireless.headArrow = 0;
    b.connect(wifi, laptop, wireless, air);
    b.connect(wifi, phone, wireless, air);

    Look copy = cable;
    copy.stroke = hex(0x7D3C98);
    // A connection's label takes its colour from the look's text and not from its stroke, so both
    // are set to match.
    copy.text = hex(0x7D3C98);
    copy.dashStyle = 2;
    Link nightly(ConnectionStyleStraight, "nightly");
    nightly.headArrow = 6;
    b.connect(files, backup, nightly, copy);
}

}  // namespace skemo::templates
