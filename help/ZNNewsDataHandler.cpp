/*
 * Keeps a cached copy of a server's news list with its pictures and works out which items can be
 * shown. An update runs on the caller's thread: it probes the network, fetches the list, rewrites
 * the cache if the list differs and fills the download queue. Then the work queue picks a missing
 * picture, the main thread loads it, and the result starts another pass, until none is left to ask
 * for. State shared between threads is guarded by _lock, which is not recursive and must be
 * released before calling a method that takes it.
 */
#include "help/ZNNewsDataHandler.h"

#include <algorithm>

#include "help/ZNNewsFeedXML.h"
#include "help/ZNNewsStatistics.h"
#include "platform/foundation/AppSettings.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLConnection.h"
#include "platform/graphics/Image.h"

namespace skemo {

namespace {

// A missing key gives nothing, and filterNews then leaves the item out.
std::optional<base::Date> date(const base::Dictionary& item, const char* key) {
    auto found = item.find(key);
    return found != item.end() ? found->second.asDate() : std::nullopt;
}

// Compares whole dictionaries, so an item with a single changed field counts as new.
bool contains(const std::vector<base::Dictionary>& list, const base::Dictionary& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

base::Value listValue(const std::vector<base::Dictionary>& list) {
    base::Array array;
    for (const auto& item : list) array.emplace_back(item);
    return base::Value(std::move(array));
}

}  // namespace

NewsAddresses NewsAddresses::fromSettings() {
    return {base::AppSettings::string("NewsFeedURL", "https://skemo.example/developer/news.xml"),
            base::AppSettings::string("NewsConnectionTestURL", "https://skemo.example/connectionTest.html"),
            base::AppSettings::string("NewsMonitoredHost", "skemo.example")};
}

// No shared_ptr owns the object yet, so nothing called from here may use self(); that rules out
// setLoaderStatus and startDownloadFromQueue. The folder is made before the cache in it is read.
ZNNewsDataHandler::ZNNewsDataHandler(NewsAddresses addresses)
    : _addresses(std::move(addresses)), _work(base::DispatchQueue::createSerial("news")) {
    configureConnection();
    setupNewDirectory(kCacheFolder);
    // What the cache holds is shown at once; the server is asked with the first check for updates, on the
    // caller's queue, so that making the client never blocks the thread that makes it.
    updateLocalAvailableNews();
}

// Drops the delayed retry registered under this address.
ZNNewsDataHandler::~ZNNewsDataHandler() {
    base::RunLoop::main().cancelPerformRequests(this);
    _delegate = nullptr;
}

std::shared_ptr<ZNNewsDataHandler> ZNNewsDataHandler::create(NewsAddresses addresses) {
    return std::make_shared<ZNNewsDataHandler>(std::move(addresses));
}

std::shared_ptr<ZNNewsDataHandler> ZNNewsDataHandler::self() {
    return std::static_pointer_cast<ZNNewsDataHandler>(shared_from_this());
}

// The monitor only writes its state to the log; whether an update goes ahead is decided by
// probe().
void ZNNewsDataHandler::configureConnection() {
    _monitor = std::make_unique<services::ConnectivityMonitor>(_addresses.monitoredHost, 443);
    _monitor->setListener([](services::ConnectivityMonitor::State state) {
        base::log("%s", services::ConnectivityMonitor::describe(state).c_str());
    });
    _monitor->start();
}

std::vector<base::Dictionary> ZNNewsDataHandler::availableNews() const {
    std::lock_guard<std::mutex> hold(_lock);
    return _availableNews;
}

std::string ZNNewsDataHandler::loaderStatus() const {
    std::lock_guard<std::mutex> hold(_lock);
    return _loaderStatus;
}

// May be called on any thread, but not while holding _lock, and only once a shared_ptr owns the
// handler.
void ZNNewsDataHandler::setLoaderStatus(const std::string& status) {
    {
        std::lock_guard<std::mutex> hold(_lock);
        _loaderStatus = status;
    }
    // Observers live on the main thread; the status may be set on the work queue.
    std::weak_ptr<ZNNewsDataHandler> weak = self();
    base::DispatchQueue::main().async([weak, status] {
        if (auto handler = weak.lock()) handler->_statusChanged.emit(status);
    });
}

std::string ZNNewsDataHandler::requestURL() const {
    const base::Value id = base::infoValue("ApplicationNewsID");
    const base::Value version = base::infoValue("CFBundleVersion");
    const std::string* idText = id.asString();
    const std::string* versionText = version.asString();
    // A setting that is absent or not text leaves its parameter empty, as in "pid=&v=2.1".
    return _addresses.feed + ".php?pid=" + (idText ? *idText : std::string()) +
           "&v=" + (versionText ? *versionText : std::string());
}

bool ZNNewsDataHandler::probe() const {
    return base::URLConnection::fetch({_addresses.connectionTest, 10.0, 64u << 10}).answered();
}

void ZNNewsDataHandler::shouldCheckForUpdates() {
    const auto last = ZNNewsStatistics::getLastUpdateDate();
    // No recorded update counts as stale. With news available, an update 90 seconds ago is left
    // alone and one 130 seconds ago is repeated.
    const bool stale =
        !last || base::Date::now().secondsSinceReferenceDate - last->secondsSinceReferenceDate > kUpdateInterval;
    if (stale || availableNews().empty()) updateArchiveNow();
}

void ZNNewsDataHandler::updateArchiveNow() {
    if (reloadAndPrepareDownloads()) startDownloadFromQueue();
}

// Refills the download queue and answers whether a download pass is worth starting. The network
// calls and disk reads are made without the lock, so readers of the news are not held up.
bool ZNNewsDataHandler::reloadAndPrepareDownloads() {
    const bool online = probe();
    if (!online) setLoaderStatus(kStatusOffline);
    {
        std::lock_guard<std::mutex> hold(_lock);
        _downloadQueue.clear();
        // Clearing the counts gives pictures that were given up a fresh set of attempts. A pass
        // already running goes on with its own copies.
        _failures.clear();
        _offline = !online;
    }
    std::optional<std::vector<base::Dictionary>> fromServer;
    if (probe()) fromServer = updateXMLAndGetDownloadQueue();
    // Comes after the server step, which may have rewritten the cached list that is read here.
    const auto missing = processToAvailableAndDownloadNews(loadXMLLocal());
    // An empty server list is still a list and leads to true; the pass that follows then finds the
    // queue empty and can report the news as up to date.
    if (!fromServer && !missing) return false;
    std::lock_guard<std::mutex> hold(_lock);
    if (fromServer) _downloadQueue.insert(_downloadQueue.end(), fromServer->begin(), fromServer->end());
    if (missing) _downloadQueue.insert(_downloadQueue.end(), missing->begin(), missing->end());
    return true;
}

// Returns the items whose pictures may be needed, and replaces the cached list when the server's
// differs.
std::vector<base::Dictionary> ZNNewsDataHandler::updateXMLAndGetDownloadQueue() {
    const auto server = loadXMLFromServer();
    // A server that gave no readable list leaves the cache as it is.
    if (!server) return {};
    const std::vector<base::Dictionary> cached = loadXMLLocal().value_or(std::vector<base::Dictionary>{});
    std::vector<base::Dictionary> downloads;
    bool changed = false;
    // With equal lengths only items not in the cache are queued, so a mere change of order changes
    // nothing. With other lengths the whole list is queued: 3 cached and 2 from the server queues
    // both, and pictures already on disk are passed over later.
    if (server->size() == cached.size()) {
        for (const auto& item : *server) {
            if (!contains(cached, item)) downloads.push_back(item);
        }
        changed = !downloads.empty();
    } else {
        downloads = *server;
        changed = true;
    }
    if (changed) {
        ZNNewsStatistics::incrementUpdatesCount();
        const std::string folder = getPathToDir(kCacheFolder);
        if (!folder.empty()) {
            auto bytes = base::PropertyList::write(listValue(*server), base::PropertyListFormat::Xml);
            if (!bytes || !base::Files::writeAtomically(base::Files::join(folder, kCacheList), *bytes)) {
                base::log("Error: the news list could not be kept in %s", folder.c_str());
            }
        }
        // Runs after the write because it reads the list back from disk to decide which pictures
        // stay.
        cleanUpImagesDirectoryAndReload(true);
    }
    return downloads;
}

// Splits the list by whether the picture is on disk: items that have one and are current become
// the available news, the rest are returned for download. No list, or an empty one, clears the
// available news and returns nothing.
std::optional<std::vector<base::Dictionary>> ZNNewsDataHandler::processToAvailableAndDownloadNews(
    const std::optional<std::vector<base::Dictionary>>& list) {
    if (!list || list->empty()) {
        {
            std::lock_guard<std::mutex> hold(_lock);
            _availableNews.clear();
        }
        // Outside the lock, since probe() can block and setLoaderStatus takes the same lock.
        if (probe()) setLoaderStatus(kStatusNoNews);
        return std::nullopt;
    }
    std::vector<base::Dictionary> cachedPictures, missing;
    for (const auto& item : *list) {
        (isImageDownloaded(ZNNewsFeedXML::field(item, "imageName")) ? cachedPictures : missing).push_back(item);
    }
    std::lock_guard<std::mutex> hold(_lock);
    _availableNews = filterNews(cachedPictures);
    return missing;
}

std::vector<base::Dictionary> ZNNewsDataHandler::filterNews(const std::vector<base::Dictionary>& list) {
    const base::Date now = base::Date::now();
    std::vector<base::Dictionary> current;
    for (const auto& item : list) {
        const auto from = date(item, "dateFrom"), to = date(item, "dateTo");
        // Both ends count as inside the period, and an item lacking either date is dropped.
        if (from && to && !(now < *from) && !(*to < now)) current.push_back(item);
    }
    return current;
}

// Goes by the dates alone; unlike availableNews(), it includes items whose picture is still
// missing.
std::vector<base::Dictionary> ZNNewsDataHandler::filteredLocalNews() {
    return filterNews(loadXMLLocal().value_or(std::vector<base::Dictionary>{}));
}

std::optional<std::vector<base::Dictionary>> ZNNewsDataHandler::loadXMLFromServer() {
    const ZNNewsFeedXML feed(requestURL());
    if (!feed.readable()) return std::nullopt;
    // A readable feed without items becomes an empty list, not nothing. The caller relies on the
    // difference: an empty list replaces the cache, while nothing leaves it as it is.
    return feed.getProcessedData().value_or(std::vector<base::Dictionary>{});
}

// Nothing means no folder, no file or no array in it; an array without a usable entry gives an
// empty list.
std::optional<std::vector<base::Dictionary>> ZNNewsDataHandler::loadXMLLocal() const {
    const std::string folder = getPathToDir(kCacheFolder);
    if (folder.empty()) return std::nullopt;
    const std::string path = base::Files::join(folder, kCacheList);
    if (!base::Files::isRegularFile(path)) return std::nullopt;
    auto value = base::PropertyList::readFile(path);
    if (!value || !value->isArray()) return std::nullopt;
    // The cache is a file on disk like any other: an entry that is not a usable item is left out.
    std::vector<base::Dictionary> items;
    for (const base::Value& entry : *value->asArray()) {
        const base::Dictionary* item = entry.asDictionary();
        if (item == nullptr || !ZNNewsFeedXML::isPlainPictureName(ZNNewsFeedXML::field(*item, "imageName"))) continue;
        items.push_back(*item);
    }
    return items;
}

// The picture must also decode, so a damaged or cut-off file counts as missing and is fetched
// again. This reads the whole file, so keep it out of the lock.
bool ZNNewsDataHandler::isImageDownloaded(const std::string& fileName) const {
    if (!ZNNewsFeedXML::isPlainPictureName(fileName)) return false;
    const std::string folder = getPathToDir(kCacheFolder);
    if (folder.empty()) return false;
    const std::string path = base::Files::join(folder, fileName);
    if (!base::Files::isRegularFile(path)) return false;
    auto bytes = base::Files::readFile(path, ZNNewsLoadIMG::kMaxBytes * 4);
    return bytes && gfx::Image::decode(*bytes) != nullptr;
}

void ZNNewsDataHandler::startDownloadFromQueue() {
    std::weak_ptr<ZNNewsDataHandler> weak = self();
    _work->async([weak] {
        if (auto handler = weak.lock()) handler->processDownloadQueue();
    });
}

// One pass over the queue, which starts at most one download. The queue is not shortened; a
// picture on disk marks its item as done. With A on disk, B failed three times and C missing, the
// pass asks for C and returns; once C is there, the next pass reaches the end and reports 3, the
// queue's length.
void ZNNewsDataHandler::processDownloadQueue() {
    std::vector<base::Dictionary> queue;
    std::map<std::string, int> failures;
    {
        std::lock_guard<std::mutex> hold(_lock);
        // Works on copies, so that the lock is not held while probing and decoding.
        queue = _downloadQueue;
        failures = _failures;
    }
    bool offline = false;
    {
        std::lock_guard<std::mutex> hold(_lock);
        offline = _offline;
    }
    if (queue.empty()) {
        // Offline the status stays "no connection": what shows is only what the cache held.
        if (!availableNews().empty() && !offline) setLoaderStatus(kStatusUpToDate);
        return;
    }
    // Without a network the pass simply ends; the queue stays for a later pass.
    if (!probe()) return;
    setLoaderStatus(kStatusDownloading);
    for (const auto& item : queue) {
        const std::string name = ZNNewsFeedXML::field(item, "imageName");
        auto failed = failures.find(name);
        if (failed != failures.end() && failed->second >= kMaxPictureAttempts) continue;  // given up for now
        if (isImageDownloaded(name)) continue;
        const std::string url = ZNNewsFeedXML::field(item, "image");
        std::weak_ptr<ZNNewsDataHandler> weak = self();
        // The loader is created and replaced on the main thread, so the request is passed over to
        // it.
        base::DispatchQueue::main().async([weak, name, url] {
            if (auto handler = weak.lock()) handler->downloadImageWithAtributes(name, url);
        });
        // The next pass is started by imageLoaderFinished, which keeps downloads to one at a time.
        return;
    }
    // Reached only when each queued picture is on disk or has been given up.
    ZNNewsStatistics::updateFinished();
    finishedDownloadingNews(static_cast<int>(queue.size()));
}

void ZNNewsDataHandler::downloadImageWithAtributes(const std::string& fileName, const std::string& url) {
    const std::string folder = getPathToDir(kCacheFolder);
    if (folder.empty()) return;
    // Replaces the previous loader, so this must not run inside that loader's own callback; the
    // trip through the two queues keeps them apart.
    _loader = std::make_unique<ZNNewsLoadIMG>(static_cast<ZNNewsLoadIMGDelegate*>(this));
    _loader->loadImageFromURL(url, fileName, folder);
}

// Decides when the next pass runs: at once after a success or a final failure, otherwise after the
// pause. For one picture, failures 1 and 2 each wait 10 seconds, and failure 3 gives it up.
void ZNNewsDataHandler::imageLoaderFinished(ZNNewsLoadIMG& loader, bool succeeded) {
    if (succeeded) {
        startDownloadFromQueue();
        return;
    }
    int attempts = 0;
    {
        std::lock_guard<std::mutex> hold(_lock);
        // Counted by file name, the same key by which processDownloadQueue looks failures up.
        attempts = ++_failures[loader.fileName()];
    }
    if (attempts >= kMaxPictureAttempts) {
        base::log("Error: the news picture %s failed %d times; it is left until the next update",
                  loader.fileName().c_str(), attempts);
        startDownloadFromQueue();
        return;
    }
    // A server that fails now is not asked again at once, which would ask it again and again without end.
    std::weak_ptr<ZNNewsDataHandler> weak = self();
    base::RunLoop::main().performAfterDelay(this, kRetryDelay, [weak] {
        if (auto handler = weak.lock()) handler->startDownloadFromQueue();
    });
}

// Rebuilds the available news from disk, leaving out items without a usable picture. The slow
// reading and decoding come before the lock is taken.
void ZNNewsDataHandler::updateLocalAvailableNews() {
    const auto local = loadXMLLocal();
    std::vector<base::Dictionary> withPictures;
    if (local) {
        for (const auto& item : *local) {
            if (isImageDownloaded(ZNNewsFeedXML::field(item, "imageName"))) withPictures.push_back(item);
        }
    }
    std::lock_guard<std::mutex> hold(_lock);
    _availableNews = filterNews(withPictures);
}

void ZNNewsDataHandler::finishedDownloadingNews(int count) {
    // Refreshed before the delegate is told, so that it finds the new list when it asks.
    updateLocalAvailableNews();
    std::weak_ptr<ZNNewsDataHandler> weak = self();
    base::DispatchQueue::main().async([weak, count] {
        auto handler = weak.lock();
        // The delegate is looked up when the block runs, so one cleared in the meantime is not
        // called.
        if (handler && handler->_delegate != nullptr) handler->_delegate->newsAdded(count);
    });
}

void ZNNewsDataHandler::newsRemoved() {
    updateLocalAvailableNews();
    std::weak_ptr<ZNNewsDataHandler> weak = self();
    base::DispatchQueue::main().async([weak] {
        auto handler = weak.lock();
        if (handler && handler->_delegate != nullptr) handler->_delegate->reloadNewsContents();
    });
}

// Both limits count as between.
bool ZNNewsDataHandler::date_isBetweenDate_andDate(const base::Date& d, const base::Date& from, const base::Date& to) {
    return !(d < from) && !(to < d);
}

// Equal dates also count as before: only a later d gives false.
bool ZNNewsDataHandler::date_isBeforeDate(const base::Date& d, const base::Date& other) { return !(other < d); }

}  // namespace skemo
