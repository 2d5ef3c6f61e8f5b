#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "help/ZNNewsLoadIMG.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Signal.h"
#include "platform/foundation/Value.h"
#include "platform/services/ConnectivityMonitor.h"

namespace skemo {

// What the news client tells its owner, always on the main thread.
class ZNNewsDataHandlerDelegate {
public:
    virtual ~ZNNewsDataHandlerDelegate() = default;
    virtual void newsAdded(int count) { (void)count; }
    virtual void reloadNewsContents() {}
};

// Where the news come from: the list's address (its path ends in "/developer/news.xml"; the request adds
// ".php?pid=ID&v=VERSION"), the page whose answer says the network is there, and the host the connectivity monitor
// watches. All three are settings.
struct NewsAddresses {
    std::string feed;
    std::string connectionTest;
    std::string monitoredHost;
    static NewsAddresses fromSettings();
};

// The news client: fetches the maker's list of news items, keeps it with the pictures in the cache folder
// "news_dir" of the documents folder, works out which items are current, downloads missing pictures one at a
// time and tells its delegate when pictures arrived or went. Blocking work (the connectivity probe and the list)
// runs on a serial queue of its own, never on the main thread; picture downloads report on the main thread.
class ZNNewsDataHandler : public base::Object, private ZNNewsLoadIMGDelegate {
public:
    static constexpr const char* kCacheFolder = "news_dir";
    static constexpr const char* kCacheList = "xml_info.plist";
    static constexpr double kUpdateInterval = 120.0;
    // A picture that fails is asked for again after a pause, a few times, then left until the next update.
    static constexpr int kMaxPictureAttempts = 3;
    static constexpr double kRetryDelay = 10.0;

    static constexpr const char* kStatusOffline = "There is no internet connection";
    static constexpr const char* kStatusNoNews = "There are no news to dispaly";
    static constexpr const char* kStatusDownloading = "Downloading News";
    static constexpr const char* kStatusUpToDate = "News are up to date";

    // Makes the cache folder and takes what it holds as the available news; nothing is fetched yet.
    explicit ZNNewsDataHandler(NewsAddresses addresses = NewsAddresses::fromSettings());
    ~ZNNewsDataHandler() override;
    static std::shared_ptr<ZNNewsDataHandler> create(NewsAddresses addresses = NewsAddresses::fromSettings());
    std::string className() const override { return "ZNNewsDataHandler"; }

    ZNNewsDataHandlerDelegate* delegate() const { return _delegate; }
    void setDelegate(ZNNewsDataHandlerDelegate* delegate) { _delegate = delegate; }
    std::vector<base::Dictionary> availableNews() const;
    std::string loaderStatus() const;
    // Told on the main thread whenever the status is set.
    base::Signal<const std::string&>& loaderStatusChanged() { return _statusChanged; }

    // Runs an update when the last one is over two minutes old or nothing is available. Blocks: call it off the
    // main thread (the panel runs it on its own queue).
    void shouldCheckForUpdates();
    void updateArchiveNow();
    bool reloadAndPrepareDownloads();
    std::vector<base::Dictionary> updateXMLAndGetDownloadQueue();
    std::optional<std::vector<base::Dictionary>> processToAvailableAndDownloadNews(
        const std::optional<std::vector<base::Dictionary>>& list);
    static std::vector<base::Dictionary> filterNews(const std::vector<base::Dictionary>& list);
    std::vector<base::Dictionary> filteredLocalNews();
    // The server's list, or nothing when the server gave no readable list.
    std::optional<std::vector<base::Dictionary>> loadXMLFromServer();
    std::optional<std::vector<base::Dictionary>> loadXMLLocal() const;
    bool isImageDownloaded(const std::string& fileName) const;
    // Goes on with the queue on the handler's own queue.
    void startDownloadFromQueue();
    void processDownloadQueue();
    void updateLocalAvailableNews();
    // Whether the probe page answers; blocks for at most its time-out.
    bool probe() const;
    // The list's address with the news ID and version.
    std::string requestURL() const;

    static bool date_isBetweenDate_andDate(const base::Date& date, const base::Date& from, const base::Date& to);
    static bool date_isBeforeDate(const base::Date& date, const base::Date& other);

    // The cache folder's helpers. The folder is used only while it is a real folder, never through a link.
    static bool setupNewDirectory(const std::string& name);
    static std::string getPathToDir(const std::string& name);
    // The files with the extension anywhere under the folder (links not followed): "fileName" relative to the
    // folder and "date" their modification time.
    static std::vector<base::Dictionary> listFilesFromDir(const std::string& extension, const std::string& folder);
    static bool deleteFileAtPath(const std::string& path);
    static bool deleteFileFromDirectory(const std::string& fileName, const std::string& folder);
    void cleanUpImagesDirectoryAndReload(bool reload);

private:
    void imageLoaderFinished(ZNNewsLoadIMG& loader, bool succeeded) override;
    void downloadImageWithAtributes(const std::string& fileName, const std::string& url);
    void setLoaderStatus(const std::string& status);
    void finishedDownloadingNews(int count);
    void newsRemoved();
    void configureConnection();
    std::shared_ptr<ZNNewsDataHandler> self();

    NewsAddresses _addresses;
    ZNNewsDataHandlerDelegate* _delegate = nullptr;
    mutable std::mutex _lock;
    std::vector<base::Dictionary> _availableNews;
    std::vector<base::Dictionary> _downloadQueue;
    std::map<std::string, int> _failures;
    std::string _loaderStatus;
    // Whether the last reload found the network; offline, the news are not "up to date", only cached.
    bool _offline = false;
    base::Signal<const std::string&> _statusChanged;
    std::unique_ptr<ZNNewsLoadIMG> _loader;
    std::unique_ptr<services::ConnectivityMonitor> _monitor;
    std::shared_ptr<base::DispatchQueue> _work;
};

}  // namespace skemo
