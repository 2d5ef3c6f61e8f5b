/*
 * Drives the news feature from feed to screen against a local server: the handler fetches a list
 * and its pictures into a cache folder, the reader filters the feed's items, the statistics count
 * in the defaults, and the panel shows the result. Most tests publish a feed, create a handler,
 * start an update and then call `settle()`, because pictures arrive through the main queue. Checks
 * then compare the files in the cache, the requests the server saw and the items on offer. The web
 * address opener and the standard defaults outlive a single test, so the fixture resets what it
 * uses of them.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "help/ZNNewsDataHandler.h"
#include "help/ZNNewsFeedXML.h"
#include "help/ZNNewsStatistics.h"
#include "help/ZNNewsVC.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Layer.h"
#include "platform/ui/headless/HeadlessDriver.h"
#include "tests/support/DocumentsFolder.h"
#include "tests/support/LoopbackServer.h"

using namespace skemo;
namespace fs = std::filesystem;

namespace {

// "dd.MM.yyyy" of today moved by some days.
std::string day(int offset) {
    std::time_t now = std::time(nullptr) + offset * 86400;
    std::tm local{};
    localtime_r(&now, &local);
    // The text is 10 characters and a terminator, 11 bytes in all, so it fits.
    char text[16];
    std::strftime(text, sizeof text, "%d.%m.%Y", &local);
    return text;
}

// Encodes a square of one colour, so the server hands out real JPEG data rather than placeholder
// text.
std::string jpeg(const gfx::Color& color, int side = 40) {
    auto bitmap = gfx::BitmapContext::create(side, side);
    bitmap->setFillColor(color);
    bitmap->fillRect({0, 0, float(side), float(side)});
    auto bytes = bitmap->makeImage()->jpegData(0.9f);
    return std::string(bytes->begin(), bytes->end());
}

// The default dates run from yesterday to three days ahead, so an item given only a name is
// current today. They are worked out anew for each item, not fixed in the source.
struct Item {
    std::string name = {};
    std::string from = day(-1);
    std::string to = day(3);
    std::string image = {};  // empty: the server's own address for the name
    std::string link = "https://skemo.example/news";
};

class NewsTest : public DocumentsFolder {
protected:
    void SetUp() override {
        DocumentsFolder::SetUp();
        // The counts live in the standard defaults, so those of an earlier test would otherwise
        // add to the exact numbers expected here.
        base::UserDefaults::standardUserDefaults().removeObjectForKey(ZNNewsStatistics::kDefaultsKey);
        server.answer("/connectionTest.html", LoopbackServer::Answer{200, "ok"});
        ui::Application::setWebAddressOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        // The opener's closure holds a pointer to this fixture, so it is removed before the
        // fixture goes away.
        ui::Application::setWebAddressOpener({});
        DocumentsFolder::TearDown();
    }

    NewsAddresses addresses() const {
        // The feed address has no ".php" or query; the handler adds them, which is why `publish()`
        // answers at "news.xml.php" and the first test looks for "?pid=skemo&v=2.1" after it.
        return {server.url("/developer/news.xml"), server.url("/connectionTest.html"), "127.0.0.1"};
    }
    // The feed as the server answers it, indented with spaces and tabs as hand-written feeds are.
    void publish(const std::vector<Item>& items) {
        std::string body = "<?xml version=\"1.0\"?>\n<news>\n";
        for (const Item& item : items) {
            const std::string image = item.image.empty() ? server.url("/pictures/" + item.name) : item.image;
            body += "  <item>\n    <title>  Title of " + item.name + " </title>\n    <link>" + item.link +
                    "</link>\n    <description>About " + item.name + "</description>\n    <dateFrom>\n\t" + item.from +
                    "  </dateFrom>\n    <dateTo> " + item.to + " </dateTo>\n    <imageName> " + item.name +
                    " </imageName>\n    <image>" + image + "</image>\n  </item>\n";
            // Each call registers a good picture for each item again, so a test that wants a
            // picture to fail must set that answer after publishing. Pictures of earlier lists
            // stay on the server.
            server.answer("/pictures/" + item.name,
                          LoopbackServer::Answer{200, jpeg(gfx::Color::rgb(0, 0, 1)), "image/jpeg"});
        }
        server.answer("/developer/news.xml.php", LoopbackServer::Answer{200, body + "</news>\n", "text/xml"});
    }
    // Runs the main queue until nothing more arrives.
    void settle() {
        // Pumping does not move the driver's clock, so work waiting for a delay, such as a
        // picture's retry, stays pending until a test calls `advance()`.
        for (int i = 0; i < 50; ++i) driver.pump();
    }
    std::string cache(const std::string& name) const { return path(std::string("news_dir/") + name); }
    // The folder must exist, since the iterator throws otherwise; creating a handler makes it. The
    // extension test leaves out the list file kept beside the pictures, and sorting is needed
    // because a directory is read in no fixed order.
    std::vector<std::string> cachedPictures() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path("news_dir"))) {
            if (entry.path().extension() == ".jpg") names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> availableNames(const ZNNewsDataHandler& handler) const {
        std::vector<std::string> names;
        for (const auto& item : handler.availableNews()) names.push_back(*item.at("imageName").asString());
        std::sort(names.begin(), names.end());
        return names;
    }

    ui::HeadlessDriver driver;
    LoopbackServer server;
    std::vector<std::string> opened;
};

}  // namespace

TEST_F(NewsTest, AnUpdateFetchesTheListAndOnePicturePerItemAndAnIdenticalListChangesNothing) {
    publish({{"a.jpg"}, {"b.jpg"}});
    auto handler = ZNNewsDataHandler::create(addresses());
    EXPECT_TRUE(fs::is_directory(path("news_dir")));
    handler->updateArchiveNow();
    settle();
    const auto seen = server.requests();
    EXPECT_NE(std::find(seen.begin(), seen.end(), "/developer/news.xml.php?pid=skemo&v=2.1"), seen.end());
    EXPECT_TRUE(fs::exists(cache("xml_info.plist")));
    EXPECT_EQ(cachedPictures(), (std::vector<std::string>{"a.jpg", "b.jpg"}));
    EXPECT_EQ(availableNames(*handler), (std::vector<std::string>{"a.jpg", "b.jpg"}));
    // The status tells what the last update found to do, so it still reads downloading after both
    // pictures have arrived. It turns to up to date only when the second update finds nothing to
    // fetch.
    EXPECT_EQ(handler->loaderStatus(), ZNNewsDataHandler::kStatusDownloading);
    // The fields lose their surrounding spaces, tabs and line feeds.
    const auto first = handler->availableNews().front();
    EXPECT_EQ(*first.at("title").asString(), "Title of a.jpg");
    EXPECT_EQ(ZNNewsStatistics::getUpdatesCount(), 2);  // the list changed, then the pictures arrived
    ASSERT_TRUE(ZNNewsStatistics::getLastUpdateDate());

    // An unchanged write time shows that the identical list was not saved again, which comparing
    // the contents could not tell.
    const auto listWritten = fs::last_write_time(cache("xml_info.plist"));
    handler->updateArchiveNow();
    settle();
    EXPECT_EQ(fs::last_write_time(cache("xml_info.plist")), listWritten);
    EXPECT_EQ(server.countOf("/pictures/a.jpg"), 1u);
    EXPECT_EQ(ZNNewsStatistics::getUpdatesCount(), 2);  // nothing to fetch: no count
    EXPECT_EQ(handler->loaderStatus(), ZNNewsDataHandler::kStatusUpToDate);
}

TEST_F(NewsTest, AReplacedItemFetchesOnlyItsPictureAndDeletesTheOldOne) {
    publish({{"a.jpg"}, {"b.jpg"}});
    auto handler = ZNNewsDataHandler::create(addresses());
    handler->updateArchiveNow();
    settle();
    // Only b.jpg leaves the list. The server would still answer for it, so its disappearance from
    // the cache comes from the new list alone.
    publish({{"a.jpg"}, {"c.jpg"}});
    handler->updateArchiveNow();
    settle();
    EXPECT_EQ(cachedPictures(), (std::vector<std::string>{"a.jpg", "c.jpg"}));
    // The count covers both updates, so 1 means the second one reused the cached file.
    EXPECT_EQ(server.countOf("/pictures/a.jpg"), 1u);
    EXPECT_EQ(server.countOf("/pictures/c.jpg"), 1u);
}

TEST_F(NewsTest, AnItemIsShownFromTheStartOfItsFirstDayUntilTheStartOfItsLastDay) {
    // The last day is exclusive: an item ending today ended at midnight and is hidden, one
    // starting today is shown, and one starting tomorrow waits. Dates affect only what is shown,
    // so three pictures are cached while one item is available.
    publish({{"starts.jpg", day(0), day(2)}, {"ends.jpg", day(-2), day(0)}, {"later.jpg", day(1), day(3)}});
    auto handler = ZNNewsDataHandler::create(addresses());
    handler->updateArchiveNow();
    settle();
    EXPECT_EQ(cachedPictures().size(), 3u);
    EXPECT_EQ(availableNames(*handler), (std::vector<std::string>{"starts.jpg"}));
}

TEST_F(NewsTest, OfflineTheCachedPagesStayAndAnUnreadableListKeepsTheCache) {
    publish({{"a.jpg"}});
    {
        // This handler is gone at the end of the block, so the ones made later can know the item
        // only from the files on disk.
        auto handler = ZNNewsDataHandler::create(addresses());
        handler->updateArchiveNow();
        settle();
    }
    // An answer that is no list (an error page, an empty body) keeps what is cached.
    server.answer("/developer/news.xml.php", LoopbackServer::Answer{200, "", "text/xml"});
    auto handler = ZNNewsDataHandler::create(addresses());
    handler->updateArchiveNow();
    settle();
    EXPECT_EQ(cachedPictures(), (std::vector<std::string>{"a.jpg"}));
    EXPECT_EQ(availableNames(*handler), (std::vector<std::string>{"a.jpg"}));

    server.stop();
    // Another new handler, made after the server stopped: it has to report being offline and still
    // offer the cached item.
    auto offline = ZNNewsDataHandler::create(addresses());
    offline->updateArchiveNow();
    settle();
    EXPECT_EQ(offline->loaderStatus(), ZNNewsDataHandler::kStatusOffline);
    EXPECT_EQ(availableNames(*offline), (std::vector<std::string>{"a.jpg"}));
}

TEST_F(NewsTest, AFailingPictureIsAskedForAFewTimesWithAPauseNotWithoutEnd) {
    publish({{"broken.jpg"}});
    // Set after `publish()`, which has just registered a good picture at the same path.
    server.answer("/pictures/broken.jpg", LoopbackServer::Answer{500, "server error"});
    auto handler = ZNNewsDataHandler::create(addresses());
    handler->updateArchiveNow();
    settle();
    EXPECT_EQ(server.countOf("/pictures/broken.jpg"), 1u);  // no second request at once
    // Ten rounds and the first request would make 11 requests if nothing stopped them, so the
    // exact count below proves the limit as long as `kMaxPictureAttempts` is under 11.
    for (int i = 0; i < 10; ++i) {
        driver.advance(ZNNewsDataHandler::kRetryDelay);
        settle();
    }
    EXPECT_EQ(server.countOf("/pictures/broken.jpg"), std::size_t(ZNNewsDataHandler::kMaxPictureAttempts));
    EXPECT_TRUE(cachedPictures().empty());
    // An item whose picture never arrived is not offered, even though its dates are current.
    EXPECT_TRUE(handler->availableNews().empty());
}

TEST_F(NewsTest, ItemsWithUnsafeNamesAddressesOrDatesAreDropped) {
    struct Case {
        Item item;
        bool kept;
    };
    // The first case shows that a plain item passes. The date 31.02.2026 has the right form but
    // does not exist; a conversion that rolls over would read it as 3 March and keep the item.
    const Case cases[] = {
        {{"fine.jpg"}, true},
        {{"../x.jpg"}, false},
        {{"/etc/x"}, false},
        {{"a/b.jpg"}, false},
        {{".hidden.jpg"}, false},
        {{"picture.png"}, false},
        {{"file.jpg", day(-1), day(2), "file:///etc/passwd"}, false},
        {{"ftp.jpg", day(-1), day(2), "ftp://skemo.example/x.jpg"}, false},
        {{"script.jpg", day(-1), day(2), "", "javascript:alert(1)"}, false},
        {{"baddate.jpg", "31.02.2026", day(2)}, false},
        {{"words.jpg", "tomorrow", day(2)}, false},
    };
    for (const Case& c : cases) {
        // An empty image gets a valid https address, so the script case can be dropped only for
        // its link and not for a missing picture.
        const std::string image = c.item.image.empty() ? "https://skemo.example/" + c.item.name : c.item.image;
        const std::string feed = "<news><item><title>t</title><link>" + c.item.link +
                                 "</link><description>d</description><dateFrom>" + c.item.from + "</dateFrom><dateTo>" +
                                 c.item.to + "</dateTo><imageName>" + c.item.name + "</imageName><image>" + image +
                                 "</image></item></news>";
        const ZNNewsFeedXML reader(std::span(reinterpret_cast<const std::uint8_t*>(feed.data()), feed.size()));
        // A bad item is dropped by itself: the feed still counts as readable and just yields no
        // entries.
        ASSERT_TRUE(reader.readable()) << c.item.name;
        EXPECT_EQ(reader.getProcessedData()->size(), c.kept ? 1u : 0u) << c.item.name;
    }
}

TEST_F(NewsTest, FeedsWithEntitiesAreRefusedWithoutExpandingThem) {
    // The entity names a local file, so a parser that resolved it would put that file's text into
    // the title; the search for "root:" below looks for that.
    const std::string external =
        "<?xml version=\"1.0\"?><!DOCTYPE news [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
        "<news><item><title>&x;</title></item></news>";
    // Each level repeats the one before ten times. Starting from "lol", `l9` would stand for 10^9
    // copies, or 3 billion characters, so the feed must be refused before anything is expanded.
    std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY l0 \"lol\">";
    for (int i = 1; i < 10; ++i) {
        laughs += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) laughs += "&l" + std::to_string(i - 1) + ";";
        laughs += "\">";
    }
    laughs += "]><news><item><title>&l9;</title></item></news>";
    for (const std::string& feed : {external, laughs}) {
        const ZNNewsFeedXML reader(std::span(reinterpret_cast<const std::uint8_t*>(feed.data()), feed.size()));
        EXPECT_FALSE(reader.readable());
        // A refused feed may still hold stories read before the refusal, so any title present is
        // checked for expanded text.
        for (const auto& story : reader.stories()) {
            EXPECT_LT(story.at("title").asString()->size(), 100u);
            EXPECT_EQ(story.at("title").asString()->find("root:"), std::string::npos);
        }
    }
    // A server answering one of them keeps the cache as it was.
    server.answer("/developer/news.xml.php", LoopbackServer::Answer{200, laughs, "text/xml"});
    auto handler = ZNNewsDataHandler::create(addresses());
    EXPECT_FALSE(handler->loadXMLFromServer());
}

TEST_F(NewsTest, StatisticsCountInOneDictionaryOfTheDefaults) {
    ZNNewsStatistics::incrementOpenedByUserCount();
    ZNNewsStatistics::incrementOpenedByUserCount();
    ZNNewsStatistics::incrementNewsViewedCount();
    ZNNewsStatistics::incrementTotalCount();
    // There is no date until `updateFinished()`, which stores the date and raises the update count
    // together.
    EXPECT_FALSE(ZNNewsStatistics::getLastUpdateDate());
    ZNNewsStatistics::updateFinished();
    // The key is written out instead of taken from `kDefaultsKey`, which pins its exact spelling:
    // counts already stored under it would be lost if it changed. The dictionary is copied, so the
    // checks don't depend on the value it came from.
    const base::Dictionary stored =
        *base::UserDefaults::standardUserDefaults().objectForKey("NewsStatisics").asDictionary();
    EXPECT_EQ(stored.at("userOpened").integerValue(), 2);
    EXPECT_EQ(stored.at("newsViewed").integerValue(), 1);
    EXPECT_EQ(stored.at("totalViews").integerValue(), 1);
    EXPECT_EQ(stored.at("updatesCount").integerValue(), 1);
    EXPECT_TRUE(stored.at("updateDate").isDate());
}

TEST_F(NewsTest, ThePanelShowsOnePagePerItemAndATapOpensItsLink) {
    // The links differ, so the address opened later tells which page was tapped.
    publish({{"a.jpg", day(-1), day(3), "", "https://skemo.example/a"},
             {"b.jpg", day(-1), day(3), "", "https://skemo.example/b"}});
    auto panel = std::make_shared<ZNNewsVC>(addresses());
    // Placed as a host would: only the tab shows, at the bottom of the screen.
    struct Host : ZNNewsVCDelegate {
        geom::Rect viewPort() override { return {0, 1024 - 60, 768, 1004}; }
    } host;
    panel->setDelegate(&host);
    // A fixed source takes chance out of the panel's choices, so the pages below are the same on
    // each run.
    panel->setRandomSource([](int) { return 0; });
    driver.window()->addSubview(panel->view());
    const float closedY = panel->view()->frame().minY();
    panel->newsShowHide();  // opens; the refresh runs on the panel's queue
    // The refresh runs on another queue, so it is waited for first; `settle()` then delivers its
    // results on the main queue, and `advance()` carries the opening animation to its end before
    // the position is read.
    panel->waitForRefresh();
    settle();
    driver.advance(1.0);
    settle();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_LT(panel->view()->frame().minY(), closedY);
    ASSERT_EQ(panel->entries().size(), 2u);
    EXPECT_EQ(panel->pageControl().numberOfPages(), 2);
    EXPECT_EQ(ZNNewsStatistics::getOpenedByUserCount(), 2);  // the tab, then the arrival of the pictures

    // Pages count from 0, so this is the second item, b.jpg. The clock moves on before the tap so
    // that the strip has come to rest on that page.
    panel->changePageTo(1);
    driver.advance(1.0);
    driver.tapView(panel->strip());
    EXPECT_EQ(opened, (std::vector<std::string>{"https://skemo.example/b"}));
    EXPECT_EQ(ZNNewsStatistics::getNewsViewedCount(), 1);

    // The same call closes an open panel, and once the animation is over the view must be back
    // exactly where it started.
    panel->newsShowHide();
    driver.advance(1.0);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FLOAT_EQ(panel->view()->frame().minY(), closedY);
}
