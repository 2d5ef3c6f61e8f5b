/*
 * Runs the command-line tool as a user would and checks the files and messages it produces. The
 * first test renders a document to a PDF and compares what the tool printed with what pdfInfo
 * reads back. The mail tests point the tool at a loopback SMTP server through a settings file
 * written in SetUp, then take the received message apart with attachmentsOf. Each test starts from
 * a document named Plan holding one stroke, so the create and stroke runs have to succeed first.
 */
#include "platform/services/MailMessage.h"
#include "tests/support/LoopbackSMTPServer.h"
#include "tests/support/PDFTools.h"
#include "tests/tool/ToolFixture.h"

namespace {

class ToolExportTest : public ToolFixture {};

TEST_F(ToolExportTest, RenderWritesTheDocumentsPDFWhenTheOutputEndsInPdf) {
    ASSERT_EQ(run("docs " + documents() + " create Plan").status, 0);
    ASSERT_EQ(run("stroke " + documents() + " --doc Plan", "[[100, 100], [300, 100]]").status, 0);
    const std::string out = path("plan.pdf");
    const ToolLines written = run("render " + documents() + " --doc Plan --size 768x1024 --out '" + out + "'");
    ASSERT_EQ(written.status, 0) << (written.err.empty() ? "" : written.err[0]);
    ASSERT_EQ(written.out.size(), 1u);
    const auto info = pdfInfo(out);
    ASSERT_FALSE(info.empty());
    EXPECT_EQ(info.at("Pages"), "1");
    EXPECT_EQ(info.at("Title"), "Plan");
    EXPECT_EQ(info.at("Subject"), "Skemo Document");
    // The line names the page's size in points, which is the size pdfinfo reads.
    const std::string size = written.out[0].substr(written.out[0].rfind(' ') + 1);
    // The two programs write a size differently: a printed 768x1024 has to match "768 x 1024 pts".
    // Splitting at the x allows the rewrite, and the expected text is 6 characters longer than
    // size (2 spaces around the x, 4 for " pts"), so substr cuts off whatever pdfinfo adds after
    // the unit.
    const auto x = size.find('x');
    ASSERT_NE(x, std::string::npos);
    EXPECT_EQ(info.at("Page size").substr(0, size.size() + 6), size.substr(0, x) + " x " + size.substr(x + 1) + " pts");
}

}  // namespace

namespace {

// The attachments of a received message: for each, its Content-Type line and its decoded bytes, by file name.
std::map<std::string, std::pair<std::string, std::vector<std::uint8_t>>> attachmentsOf(const std::string& data) {
    // Keyed by file name, so a second attachment of the same name replaces the first.
    std::map<std::string, std::pair<std::string, std::vector<std::uint8_t>>> found;
    // The search resumes one character past each hit, as it would otherwise find the same header
    // forever. The 14 below is the length of "Content-Type: ", and the 10 is the length of the
    // filename marker with its opening quote.
    for (std::size_t at = 0; (at = data.find("Content-Type: ", at)) != std::string::npos; ++at) {
        const std::string type = data.substr(at + 14, data.find("\r\n", at) - at - 14);
        const auto name = data.find("filename=\"", at);
        const auto next = data.find("Content-Type: ", at + 1);
        // A part without a file name of its own, such as the message text, would otherwise pick up
        // the name of the part after it. A name found beyond the next Content-Type therefore
        // belongs to that later part, and this one is skipped.
        if (name == std::string::npos || (next != std::string::npos && name > next)) continue;
        const auto nameEnd = data.find('"', name + 10);
        // The blank line ends the part's headers, so the encoded bytes start 4 characters after
        // its beginning. They run to the next line starting with two hyphens, which cannot be data
        // because the base64 alphabet has no hyphen.
        const auto start = data.find("\r\n\r\n", name) + 4;
        const auto end = data.find("\r\n--", start);
        // Parameters after the semicolon are dropped: "image/png; name=x" is kept as "image/png".
        // Without a semicolon, find gives npos and the whole line stays.
        found[data.substr(name + 10, nameEnd - name - 10)] = {type.substr(0, type.find(';')),
                                                              services::base64Decoded(data.substr(start, end - start))};
    }
    return found;
}

class ToolMailTest : public ToolFixture {
protected:
    void SetUp() override {
        ToolFixture::SetUp();
        // The tool reads the settings from the configuration folder that the test's environment names.
        const char* config = std::getenv("SKEMO_CONFIG");
        // Building a std::string from a null pointer is undefined, so a missing variable has to
        // end the set-up here.
        ASSERT_TRUE(config);
        settings = std::string(config) + "/settings.plist";
        // The stream is a temporary, closed at the end of this statement, so the settings are
        // complete on disk before the tool starts. The port comes from the server member, which
        // exists before SetUp runs.
        std::ofstream(settings) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                << "<key>MailSMTPHost</key><string>127.0.0.1</string>"
                                << "<key>MailSMTPPort</key><string>" << server.port() << "</string>"
                                << "<key>MailSMTPSecurity</key><string>none</string>"
                                << "<key>MailFrom</key><string>skemo@example.org</string></dict></plist>\n";
        ASSERT_EQ(run("docs " + documents() + " create Plan").status, 0);
        ASSERT_EQ(run("stroke " + documents() + " --doc Plan", "[[100, 100], [300, 100]]").status, 0);
    }
    // Removing a file that is already gone is no error, which the test that deletes the settings
    // itself relies on.
    void TearDown() override { std::filesystem::remove(settings); }

    // The options go last on the command line; an empty string leaves the choice of formats to the
    // tool.
    ToolLines mail(const std::string& options) {
        return run("mail " + documents() + " --doc Plan --to friend@example.org " + options);
    }

    LoopbackSMTPServer server;
    std::string settings;
};

TEST_F(ToolMailTest, TheDefaultFormatsAttachThePDFAndAnExchangeFileThatOpensAgain) {
    const ToolLines sent = mail("");
    ASSERT_EQ(sent.status, 0) << (sent.err.empty() ? "" : sent.err[0]);
    EXPECT_EQ(sent.out, (std::vector<std::string>{"Plan.pdf", "Plan.smdz"}));
    const auto received = server.messages();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].to, std::vector<std::string>{"friend@example.org"});
    const std::string& data = received[0].data;
    EXPECT_NE(data.find("Subject: Plan\r\n"), std::string::npos);
    // The blank line in front pins the text to the start of a body, right after its headers.
    EXPECT_NE(data.find("\r\n\r\n...this email has been sent from the Skemo app for iPad\r\n"), std::string::npos);
    const auto attachments = attachmentsOf(data);
    ASSERT_EQ(attachments.size(), 2u);
    EXPECT_EQ(attachments.at("Plan.pdf").first, "application/pdf");
    EXPECT_EQ(attachments.at("Plan.smdz").first, "application/x-gzip");

    const std::string pdf = path("Plan.pdf");
    // Again a temporary stream, so the file is flushed and closed before pdfInfo opens it.
    std::ofstream(pdf, std::ios::binary)
        .write(reinterpret_cast<const char*>(attachments.at("Plan.pdf").second.data()),
               std::streamsize(attachments.at("Plan.pdf").second.size()));
    EXPECT_EQ(pdfInfo(pdf)["Title"], "Plan");
    // The exchange file comes back in as a document of its own, with the stroke's item in it.
    const std::string exchange = path("Sent.smdz");
    const auto& bytes = attachments.at("Plan.smdz").second;
    std::ofstream(exchange, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const ToolLines imported = run("docs " + documents() + " import '" + exchange + "'");
    EXPECT_EQ(imported.status, 0) << (imported.err.empty() ? "" : imported.err[0]);
}

TEST_F(ToolMailTest, TheChosenFormatsAreTheAttachments) {
    struct Case {
        std::string formats;
        std::vector<std::string> names;
        std::string type;
    };
    const Case cases[] = {{"none", {}, ""}, {"jpg", {"Plan.jpg"}, "image/jpeg"}, {"png", {"Plan.png"}, "image/png"}};
    // The server keeps its messages from one case to the next, so after case i there are i + 1 of
    // them and received[i] is the one just sent. The "none" case counts as well: a message goes
    // out, only without attachments.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.formats);
        const ToolLines sent = mail("--formats " + c.formats);
        ASSERT_EQ(sent.status, 0) << (sent.err.empty() ? "" : sent.err[0]);
        EXPECT_EQ(sent.out, c.names);
        const auto received = server.messages();
        ASSERT_EQ(received.size(), i + 1);
        const auto attachments = attachmentsOf(received[i].data);
        ASSERT_EQ(attachments.size(), c.names.size());
        // The "none" case has no first name to look up.
        if (!c.names.empty()) {
            EXPECT_EQ(attachments.at(c.names[0]).first, c.type);
        }
    }
}

TEST_F(ToolMailTest, WithoutAServerTheMailIsRefusedOrSavedAsAMessageFile) {
    // SetUp wrote a working server into the settings, so they have to go before the tool can find
    // none.
    std::filesystem::remove(settings);
    const ToolLines refused = mail("");
    EXPECT_EQ(refused.status, 1);
    ASSERT_FALSE(refused.err.empty());
    EXPECT_NE(refused.err[0].find("no SMTP server is set"), std::string::npos);
    // This run names no recipient and still succeeds, because the message goes to a file instead
    // of a server.
    const ToolLines saved = run("mail " + documents() + " --doc Plan --formats smdz --eml '" + path("m.eml") + "'");
    ASSERT_EQ(saved.status, 0) << (saved.err.empty() ? "" : saved.err[0]);
    std::ifstream file(path("m.eml"), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(attachmentsOf(text).count("Plan.smdz"), 1u);
    // The loopback server was listening all along, so an empty list shows that neither run reached
    // it.
    EXPECT_TRUE(server.messages().empty());
}

}  // namespace
