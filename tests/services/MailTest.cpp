/*
 * Checks outgoing mail at two levels. The message tests look at the produced text itself: base64,
 * encoded headers and line breaks. The sender tests write a settings file, load it through
 * MailSettings and send to a loopback SMTP server, then compare what that server recorded with
 * what went in. The fixture gives each sender test its own folder and server, so settings must be
 * written before they are loaded.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/foundation/AppSettings.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/services/MailMessage.h"
#include "platform/services/MailSender.h"
#include "tests/support/LoopbackSMTPServer.h"
#include "tests/support/TemporaryFolder.h"

using services::MailMessage;
using services::MailSender;
using services::MailSettings;

namespace {

// The header lines of a message: everything before its first empty line.
std::vector<std::string> headerLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const auto end = text.find("\r\n", start);
        // A break found right at the start is the empty line that ends the headers. For "A:
        // 1\r\nB: 2\r\n\r\nx" the breaks found are at 4, 10 and 12, and the last equals the start,
        // so two lines come back.
        if (end == std::string::npos || end == start) break;
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

TEST(MailMessageTest, Base64RoundTripsEveryLengthAndWrapsItsLines) {
    // 0 to 4 cover the padding cases. 57 bytes fill exactly one line, 57 / 3 * 4 = 76 characters,
    // and 58 need a second.
    for (std::size_t n : {0u, 1u, 2u, 3u, 4u, 57u, 58u, 300u}) {
        std::vector<std::uint8_t> data(n);
        // As 37 is odd, the 300-byte case runs through all 256 byte values.
        for (std::size_t i = 0; i < n; ++i) data[i] = static_cast<std::uint8_t>(i * 37 + 11);
        const std::string text = services::base64Encoded(data);
        EXPECT_EQ(services::base64Decoded(text), data) << n;
        for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) {
            // A full line and its CRLF take 78 characters, so breaks stand at 76, 154 and so on. A
            // break after a shorter last line would fail here.
            EXPECT_EQ((at + 2) % 78, 0u) << "lines of 76 characters";
        }
    }
    EXPECT_EQ(services::base64Encoded({'M', 'a'}), "TWE=");
}

TEST(MailMessageTest, NamesGoIntoHeadersOnlyEncodedAndWithoutLineBreaks) {
    MailMessage message;
    message.from = "me@example.org";
    message.to = {"you@example.org"};
    // Copied as it stands, this CRLF would start a real Bcc header and add a recipient.
    message.subject = "Plan\r\nBcc: victim@example.org";
    message.body = "line one\nline two";
    message.addAttachmentData({1, 2, 3}, "application/pdf", "Plan\r\nX-Evil: 1.pdf");
    message.addAttachmentData({4}, "image/png", "Plän.png");
    const std::string text = message.messageText();
    for (const auto& line : headerLines(text)) {
        // rfind with position 0 matches only at the start of the line, so the same word inside the
        // subject is allowed.
        EXPECT_NE(line.rfind("Bcc:", 0), 0u) << line;
    }
    EXPECT_EQ(text.find("\r\nX-Evil"), std::string::npos);
    EXPECT_EQ(text.find("\r\nBcc"), std::string::npos);
    // The CRLF has become a single space and the rest of the text stays in the subject.
    EXPECT_NE(text.find("Subject: Plan Bcc: victim@example.org\r\n"), std::string::npos);
    EXPECT_NE(text.find("filename=\"Plan X-Evil: 1.pdf\""), std::string::npos);
    // The two UTF-8 bytes of the "ä", C3 and A4, are percent-encoded one by one.
    EXPECT_NE(text.find("filename*=UTF-8''Pl%C3%A4n.png"), std::string::npos);
    EXPECT_NE(text.find("line one\r\nline two\r\n"), std::string::npos);
    EXPECT_EQ(services::encodedHeaderText("Plän"), "=?UTF-8?B?UGzDpG4=?=");
    // A long subject outside ASCII is folded into words of at most 75 characters, no character split.
    const std::string folded = services::encodedHeaderText(std::string(40, 'a') + std::string(30, '\xC3') + "\xA4");
    // The step of 3 passes the CRLF and the space that begins a continuation line.
    for (std::size_t start = 0, end; start < folded.size(); start = end + 3) {
        end = folded.find("\r\n ", start);
        if (end == std::string::npos) end = folded.size();
        EXPECT_LE(end - start, 75u);
    }
}

// Mail settings in the configuration folder for one test, removed afterwards.
class MailSenderTest : public ::testing::Test {
protected:
    // The assertion needs a void function, and its failure leaves only this helper, not the
    // calling test.
    void write(base::Dictionary settings) {
        ASSERT_TRUE(base::PropertyList::writeFile(base::AppSettings::path(), base::Value(std::move(settings)),
                                                  base::PropertyListFormat::Xml));
    }
    // Runs before the fixture's members are destroyed, so the configuration folder still exists
    // here.
    void TearDown() override {
        base::Files::remove(base::AppSettings::path());
        base::Files::remove(MailSettings::passwordPath());
    }
    MailMessage message() {
        MailMessage m;
        m.from = "Skemo <skemo@example.org>";
        m.to = {"friend@example.org"};
        m.subject = "Plan";
        // A line holding only a dot ends the data in SMTP, so the sender has to escape this one.
        m.body = "hello\n.\nafter a lone dot";
        m.addAttachmentData(std::vector<std::uint8_t>(5000, 7), "application/x-gzip", "Plan.smdz");
        return m;
    }

    TemporaryDocumentsFolder config;  // makes the run's private configuration folder
    LoopbackSMTPServer server;
};

TEST_F(MailSenderTest, AMessageReachesTheServerOfTheSettingsWhole) {
    EXPECT_FALSE(MailSender::canSendMail());
    // The port is picked by the system for each server, so it can't be a constant. Security is
    // "none" because the server speaks no TLS.
    write(
        {{"MailSMTPHost", "127.0.0.1"}, {"MailSMTPPort", std::to_string(server.port())}, {"MailSMTPSecurity", "none"}});
    EXPECT_TRUE(MailSender::canSendMail());
    const MailSender sender(MailSettings::fromAppSettings());
    const MailMessage sent = message();
    // An empty result means success; otherwise send returns the error text.
    ASSERT_EQ(sender.send(sent), std::nullopt);
    const auto received = server.messages();
    ASSERT_EQ(received.size(), 1u);
    // The envelope carries the bare address, without the display name that the From field has.
    EXPECT_EQ(received[0].from, "skemo@example.org");
    EXPECT_EQ(received[0].to, std::vector<std::string>{"friend@example.org"});
    // The lone dot in the text did not end the message early, and the attachment arrived whole.
    const std::string& data = received[0].data;
    EXPECT_NE(data.find("Subject: Plan\r\n"), std::string::npos);
    EXPECT_NE(data.find("hello\r\n.\r\nafter a lone dot\r\n"), std::string::npos);
    // Starts at the attachment's file name, finds the empty line closing that part's headers and
    // skips its four characters.
    const auto start = data.find("\r\n\r\n", data.find("filename=\"Plan.smdz\"")) + 4;
    // Base64 has no hyphen, so the first line starting with "--" is the part boundary.
    const auto end = data.find("\r\n--", start);
    EXPECT_TRUE(services::base64Decoded(data.substr(start, end - start)) == sent.attachments[0].data);
}

TEST_F(MailSenderTest, ARefusedMailAndAMissingServerAreReportedAsFailures) {
    // Default settings name no host, so this fails without reaching the server.
    EXPECT_EQ(MailSender(MailSettings{}).send(message()), "no SMTP server is set");
    server.setRefuseRecipients(true);
    write(
        {{"MailSMTPHost", "127.0.0.1"}, {"MailSMTPPort", std::to_string(server.port())}, {"MailSMTPSecurity", "none"}});
    const auto refused = MailSender(MailSettings::fromAppSettings()).send(message());
    // Must hold before the error text is dereferenced below.
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->find("could not be sent"), std::string::npos);
    EXPECT_TRUE(server.messages().empty());
}

TEST_F(MailSenderTest, ThePasswordIsReadOnlyFromAPrivateFile) {
    write({{"MailSMTPHost", "mail.example.org"}, {"MailSMTPUser", "ann"}});
    const std::string path = MailSettings::passwordPath();
    // The temporary stream closes at the end of this statement, so the password is in the file
    // before it is read.
    std::ofstream(path) << "secret\n";
    ::chmod(path.c_str(), 0644);
    // Others may read the file in mode 0644, so the password is left empty. Only the mode differs
    // at the second load.
    EXPECT_EQ(MailSettings::fromAppSettings().password, "");
    ::chmod(path.c_str(), 0600);
    const MailSettings settings = MailSettings::fromAppSettings();
    // The newline at the end of the file is not part of the password.
    EXPECT_EQ(settings.password, "secret");
    // The file sets no port, security or sender: the first two take defaults and the sender falls
    // back to the user name.
    EXPECT_EQ(settings.port, 587);
    EXPECT_EQ(settings.security, MailSettings::Security::StartTLS);
    EXPECT_EQ(settings.from, "ann");
}

}  // namespace
