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
    const auto x = size.find('x');
    ASSERT_NE(x, std::string::npos);
    EXPECT_EQ(info.at("Page size").substr(0, size.size() + 6), size.substr(0, x) + " x " + size.substr(x + 1) + " pts");
}

}  // namespace
