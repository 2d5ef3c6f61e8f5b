/*
 * Keeps the state of the rating prompt in the user defaults, so it outlasts a restart, and reads
 * the time through a replaceable clock. The launch check first passes the general check, and only
 * then counts the start. When it answers true, the caller raises the alert; dismissing it stores
 * the answer that later checks read.
 */
#include "help/ZNRequestReview.h"

#include "platform/foundation/AppSettings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"

namespace skemo {

ZNRequestReview::ZNRequestReview(base::UserDefaults& defaults, Clock now) : _defaults(defaults), _now(std::move(now)) {}

ZNRequestReview::~ZNRequestReview() {
    // The alert is shared and may outlive this object, so its plain pointer back is cleared here.
    if (_alert) _alert->setDelegate(nullptr);
}

std::string ZNRequestReview::bundleVersion() const {
    const base::Value version = base::infoValue("CFBundleVersion");
    const std::string* text = version.asString();
    return text ? *text : std::string();
}

bool ZNRequestReview::ShouldAskForReview() {
    if (_defaults.boolForKey(kDontAsk)) return false;
    if (_defaults.stringForKey(kReviewedForVersion) == bundleVersion()) return false;
    // The first check that gets this far finds no stored time: it starts the first wait and
    // answers false. Later checks compare the clock with that time.
    const base::Value next = _defaults.objectForKey(kNextTimeToAsk);
    if (!next.isNil()) return now() >= next.doubleValue();
    _defaults.setDouble(now() + kFirstWait, kNextTimeToAsk);
    return false;
}

bool ZNRequestReview::ShouldAskForReviewAtLaunch() {
    if (!ShouldAskForReview()) return false;
    const std::int64_t counted = _defaults.integerForKey(kSessionCount);
    _defaults.setInteger(counted + 1, kSessionCount);
    // The value from before the increment is tested: the tenth counted start reads 9 and stays
    // quiet, the eleventh reads 10 and prompts. Later starts also prompt until an answer resets
    // the counter.
    return counted > 9;
}

void ZNRequestReview::AskForReview() {
    // The cancel title takes index 0 and the other two follow as 1 and 2; the switch on the answer
    // depends on this order.
    _alert = ui::AlertView::create("Enjoying Skemo?", "If so, please rate this update on the App Store.", this,
                                   std::string("Remind me later"), {"Yes, rate it!", "Don't ask again"});
    _alert->show();
}

void ZNRequestReview::alertViewDidDismissWithButtonIndex(ui::AlertView&, int index) {
    switch (index) {
        case 0:
            _defaults.setDouble(now() + kRemindLater, kNextTimeToAsk);
            break;
        case 1:
            _defaults.setString(bundleVersion(), kReviewedForVersion);
            // The store's page is a setting; a failure to open it is not reported and the answer stands.
            ui::Application::openWebAddress(
                isDeviceiPad() ? base::AppSettings::string("ReviewPageURL", "https://skemo.example/rate")
                               : base::AppSettings::string("ReviewPageURLOther", "https://skemo.example/rate"));
            break;
        case 2:
            _defaults.setBool(true, kDontAsk);
            break;
        default:
            break;
    }
    // Each answer restarts the count, so a reminder needs both its waiting time and a new run of
    // starts.
    _defaults.setInteger(0, kSessionCount);
}

std::string ZNRequestReview::reviewStatus() const {
    if (_defaults.boolForKey(kDontAsk)) return "DSA";
    if (_defaults.stringForKey(kReviewedForVersion) == bundleVersion()) return "Y";
    if (now() < _defaults.doubleForKey(kNextTimeToAsk)) {
        return _defaults.integerForKey("totalGamesCount") > 10 ? "LTR" : "NY";
    }
    // Counted starts relative to the prompt: 3 gives -7, so seven more quiet starts come first; 0
    // means the next one prompts.
    return "NE/CNT " + std::to_string(_defaults.integerForKey(kSessionCount) - 10);
}

}  // namespace skemo
