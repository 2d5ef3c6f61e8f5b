#pragma once

#include "platform/ui/View.h"

namespace ui {

enum class ActivityIndicatorViewStyle { WhiteLarge, White, Gray };

// The spinner that says work is under way: twelve spokes turning while it animates.
class ActivityIndicatorView : public View {
public:
    // One turn takes this long, in twelve steps.
    static constexpr double kTurnDuration = 1.0;

    explicit ActivityIndicatorView(ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::White);
    static std::shared_ptr<ActivityIndicatorView> create(ActivityIndicatorViewStyle style) {
        return std::make_shared<ActivityIndicatorView>(style);
    }
    std::string className() const override { return "ActivityIndicatorView"; }

    ActivityIndicatorViewStyle style() const { return _style; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return _animating; }
    // When set (the default), the spinner is hidden while it does not turn.
    bool hidesWhenStopped() const { return _hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);

    bool drawsContent() const override { return true; }
    void drawRect(const geom::Rect& rect, gfx::Context& context) override;

private:
    ActivityIndicatorViewStyle _style;
    bool _animating = false;
    bool _hidesWhenStopped = true;
};

}  // namespace ui
