/*
 * Reads the SMTP settings and hands a finished message to libcurl. fromAppSettings falls back to
 * defaults for values it cannot use and takes the password from its own file. send checks the
 * server and recipients, builds the whole message in memory, sets up a fresh curl handle and lets
 * readUpload feed it the text in chunks. The result is empty on success and an error line
 * otherwise.
 */
#include "platform/services/MailSender.h"

#include <curl/curl.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <memory>

#include "platform/foundation/AppSettings.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"

namespace services {

namespace {

// Only points at the message text, so the string must outlive the transfer; sent counts the bytes
// already handed over.
struct Upload {
    const std::string* text;
    std::size_t sent = 0;
};

// libcurl calls this repeatedly until it returns 0, which means the end of the data. A text of 100
// bytes with room for 64 goes out as 64, 36 and then 0.
std::size_t readUpload(char* buffer, std::size_t size, std::size_t count, void* context) {
    auto* upload = static_cast<Upload*>(context);
    const std::size_t room = size * count;
    const std::size_t n = std::min(room, upload->text->size() - upload->sent);
    std::memcpy(buffer, upload->text->data() + upload->sent, n);
    upload->sent += n;
    return n;
}

// The address of a "Name <address>" form, or the text itself.
std::string bareAddress(const std::string& text) {
    const auto open = text.rfind('<');
    const auto close = text.rfind('>');
    if (open != std::string::npos && close != std::string::npos && close > open) {
        return text.substr(open + 1, close - open - 1);
    }
    return text;
}

}  // namespace

std::string MailSettings::passwordPath() { return base::Files::join(base::configDirectory(), "smtp-password"); }

MailSettings MailSettings::fromAppSettings() {
    MailSettings settings;
    settings.host = base::AppSettings::string("MailSMTPHost", "");
    const std::string port = base::AppSettings::string("MailSMTPPort", "");
    if (!port.empty()) {
        // stoi throws on text that is no number and on one too large for an int. Those cases and a
        // port outside 1 to 65535 leave the default of 587.
        try {
            const int value = std::stoi(port);
            if (value > 0 && value < 65536) settings.port = value;
        } catch (...) {
        }
    }
    const std::string security = base::AppSettings::string("MailSMTPSecurity", "starttls");
    // An unrecognised word selects StartTLS, so a misspelt setting does not turn encryption off.
    settings.security = security == "tls" ? Security::TLS : security == "none" ? Security::None : Security::StartTLS;
    settings.user = base::AppSettings::string("MailSMTPUser", "");
    settings.from = base::AppSettings::string("MailFrom", settings.user);

    const std::string path = passwordPath();
    struct stat info {};
    // The mask 077 covers the group and other permission bits: 0600 leaves 0 and is read, while
    // 0640 leaves 040 and the password stays empty.
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 077) == 0) {
        std::ifstream file(path);
        std::getline(file, settings.password);
        // getline strips only the LF, so a file with CRLF line ends would otherwise add a CR to
        // the password.
        if (!settings.password.empty() && settings.password.back() == '\r') settings.password.pop_back();
    }
    return settings;
}

bool MailSender::canSendMail() { return !base::AppSettings::string("MailSMTPHost", "").empty(); }

std::optional<std::string> MailSender::send(const MailMessage& message) const {
    if (!canSend()) return "no SMTP server is set";
    if (message.to.empty()) return "the mail has no recipient";
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return "could not start the mail transfer";

    const std::string scheme = _settings.security == MailSettings::Security::TLS ? "smtps://" : "smtp://";
    const std::string url = scheme + _settings.host + ":" + std::to_string(_settings.port);
    // text and upload have to stay alive until curl_easy_perform returns, because readUpload reads
    // through pointers to them.
    const std::string text = message.messageText();
    Upload upload{&text};
    const std::string from = "<" + bareAddress(message.from) + ">";
    curl_slist* recipients = nullptr;
    for (const auto& address : message.to) recipients = curl_slist_append(recipients, bareAddress(address).c_str());
    // libcurl does not copy the recipient list, so it is owned here and freed when send returns,
    // after the transfer.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipientList(recipients, curl_slist_free_all);

    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    // Keeps libcurl from using signals for its time-outs, which is needed when transfers run on
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 20L);
    // This limit covers the whole transfer, connecting included, so a mail still uploading after
    // 300 seconds fails.
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 300L);
    // CURLUSESSL_ALL makes the transfer fail when the server offers no encryption, instead of
    // going on in the clear.
    if (_settings.security == MailSettings::Security::StartTLS) curl_easy_setopt(c, CURLOPT_USE_SSL, CURLUSESSL_ALL);
    if (!_settings.user.empty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, _settings.user.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, _settings.password.c_str());
    }
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    const CURLcode result = curl_easy_perform(c);
    // The buffer starts out empty, so an empty one here means libcurl gave no detail and the
    // general text for the code is used.
    if (result != CURLE_OK) {
        return std::string("the mail could not be sent: ") + (error[0] != 0 ? error : curl_easy_strerror(result));
    }
    return std::nullopt;
}

}  // namespace services
