#pragma once

#include <optional>
#include <string>

#include "platform/services/MailMessage.h"

namespace services {

// The SMTP server mail goes to, from the settings file: "MailSMTPHost", "MailSMTPPort" (default 587),
// "MailSMTPSecurity" ("starttls", the default, "tls" for a connection that is encrypted from the start, or "none"),
// "MailSMTPUser" and "MailFrom". The password is not a setting: it is the first line of the file "smtp-password"
// in the configuration folder, read only while that file is private to its owner (mode 0600 or stricter), so
// that it is never shown, logged or left readable to others.
struct MailSettings {
    enum class Security { None, StartTLS, TLS };

    std::string host;
    int port = 587;
    Security security = Security::StartTLS;
    std::string user;
    std::string password;
    std::string from;

    static MailSettings fromAppSettings();
    // The password file's path; the file is the user's to write.
    static std::string passwordPath();
};

// Sends messages over SMTP through libcurl.
class MailSender {
public:
    explicit MailSender(MailSettings settings) : _settings(std::move(settings)) {}

    // Mail can be sent once an SMTP server is set.
    static bool canSendMail();
    bool canSend() const { return !_settings.host.empty(); }

    // Blocks until the server has taken the message or refused it; never call it on the main thread. Answers
    // nothing on success, else what went wrong in one line (without the password).
    std::optional<std::string> send(const MailMessage& message) const;

    const MailSettings& settings() const { return _settings; }

private:
    MailSettings _settings;
};

}  // namespace services
