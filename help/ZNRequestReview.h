#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"
#include "platform/ui/AlertViewDelegate.h"

namespace ui {
class AlertView;
}

namespace skemo {

// Decides when to ask the user to rate the product, asks with an alert of three answers and remembers the answer,
// all in the user defaults. The eleventh start counted after a first 20-second wait prompts; "Remind me later"
// waits 248 400 seconds and eleven counted starts more; "Yes, rate it!" quiets it for this version;
// "Don't ask again" for good.
class ZNRequestReview : private ui::AlertViewDelegate {
public:
    using Clock = std::function<base::Date()>;

    static constexpr const char* kDontAsk = "ReviewRequestDontAsk";
    static constexpr const char* kReviewedForVersion = "ReviewRequestReviewedForVersion";
    static constexpr const char* kNextTimeToAsk = "ReviewRequestNextTimeToAsk";
    static constexpr const char* kSessionCount = "ReviewRequestSessionCountSinceLastAsked";
    static constexpr double kFirstWait = 20.0;
    static constexpr double kRemindLater = 248400.0;

    explicit ZNRequestReview(base::UserDefaults& defaults = base::UserDefaults::standardUserDefaults(),
                             Clock now = base::Date::now);
    ~ZNRequestReview() override;
    ZNRequestReview(const ZNRequestReview&) = delete;
    ZNRequestReview& operator=(const ZNRequestReview&) = delete;

    // The program is the tablet edition.
    static bool isDeviceiPad() { return true; }
    bool ShouldAskForReview();
    // Counts this start when a prompt is allowed, and answers whether to prompt now.
    bool ShouldAskForReviewAtLaunch();
    void AskForReview();
    // "DSA", "Y", "LTR", "NY" or "NE/CNT n", for the feedback mail.
    std::string reviewStatus() const;

    ui::AlertView* alert() const { return _alert.get(); }

private:
    void alertViewDidDismissWithButtonIndex(ui::AlertView& alert, int index) override;
    std::string bundleVersion() const;
    double now() const { return _now().secondsSinceReferenceDate; }

    base::UserDefaults& _defaults;
    Clock _now;
    std::shared_ptr<ui::AlertView> _alert;
};

}  // namespace skemo
