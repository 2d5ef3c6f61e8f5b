/*
 * Checks the small record that describes one export format, built either from a bare type number
 * or from a dictionary. Missing or unsuitable dictionary entries leave their fields empty, and no
 * dictionary at all gives type 0. The last test fixes the wording of the text form.
 */
#include <gtest/gtest.h>

#include "export/format/ZNExportFormat.h"

using skemo::ZNExportFormat;

TEST(ZNExportFormatTest, FormatWithTypeSetsOnlyTheType) {
    const auto format = ZNExportFormat::formatWithType(skemo::ExportFormatTypeJPEG);
    EXPECT_EQ(format->type(), 3u);
    EXPECT_TRUE(format->descriptionText().empty());
    EXPECT_TRUE(format->extension().empty());
    EXPECT_TRUE(format->mimeType().empty());
    EXPECT_NE(ZNExportFormat::formatWithType(3), format);  // a new record each time
}

TEST(ZNExportFormatTest, DictionaryForm) {
    const base::Dictionary full = {{"description", base::Value("PNG")},
                                   {"extension", base::Value("png")},
                                   {"type", base::Value(2)},
                                   {"mimeType", base::Value("image/png")}};
    const auto png = ZNExportFormat::formatWithDictionary(&full);
    EXPECT_EQ(png->type(), 2u);
    EXPECT_EQ(png->descriptionText(), "PNG");
    EXPECT_EQ(png->extension(), "png");
    EXPECT_EQ(png->mimeType(), "image/png");

    // The two fields are read differently: the text "4" is accepted as the number 4, but the
    // number 7 is not turned into text for the extension.
    const base::Dictionary partial = {{"type", base::Value("4")}, {"extension", base::Value(7)}};
    const ZNExportFormat smdz(&partial);
    EXPECT_EQ(smdz.type(), 4u);
    EXPECT_TRUE(smdz.extension().empty());  // a value that is no text leaves the field unset

    const ZNExportFormat empty(nullptr);
    EXPECT_EQ(empty.type(), 0u);
    EXPECT_TRUE(empty.descriptionText().empty());
}

TEST(ZNExportFormatTest, DescriptionNamesTypeExtensionAndName) {
    const base::Dictionary pdf = {
        {"description", base::Value("PDF")}, {"extension", base::Value("pdf")}, {"type", base::Value(1)}};
    const std::string text = ZNExportFormat(&pdf).description();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. Whatever stands between this prefix and the closing bracket is left unchecked.
    EXPECT_EQ(text.rfind("<ZNExportFormat: ", 0), 0u) << text;
    EXPECT_NE(text.find("> Type: 1, extension: pdf, description: PDF"), std::string::npos) << text;
}
