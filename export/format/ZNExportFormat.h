#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace skemo {

// The export formats, by the codes that the format table and the delivery code share.
enum ExportFormatType : std::uint32_t {
    ExportFormatTypePDF = 1,
    ExportFormatTypePNG = 2,
    ExportFormatTypeJPEG = 3,
    ExportFormatTypeSMDZ = 4,
    ExportFormatTypePhotoLibraryMovie = 5,
    ExportFormatTypeVideoSiteMovie = 6,
};

// The delivery routes that the export menu hands to the editor's share operation.
enum ShareMethod : std::uint32_t {
    ShareMethodMail = 0,
    ShareMethodPhotoAlbum = 1,
    ShareMethodVideoPresentation = 2,
    ShareMethodFileSharing = 3,
    ShareMethodDropbox = 4,
    ShareMethodBoxNet = 5,
    ShareMethodFacebook = 6,
    ShareMethodPrint = 7,
    ShareMethodFeedbackMail = 8,
};

// One export format: its type code, the name shown in the format chooser, the file-name extension (without the
// dot) and the MIME type of mail attachments.
class ZNExportFormat : public base::Object {
public:
    ZNExportFormat() = default;
    // "description", "extension", "type" and "mimeType"; an absent key leaves its field unset, and no dictionary
    // gives an empty record.
    explicit ZNExportFormat(const base::Dictionary* dictionary);

    // A new record with only its type set.
    static std::shared_ptr<ZNExportFormat> formatWithType(std::uint32_t type);
    static std::shared_ptr<ZNExportFormat> formatWithDictionary(const base::Dictionary* dictionary);

    std::uint32_t type() const { return _type; }
    void setType(std::uint32_t type) { _type = type; }
    const std::string& descriptionText() const { return _descriptionText; }
    void setDescriptionText(std::string text) { _descriptionText = std::move(text); }
    const std::string& extension() const { return _extension; }
    void setExtension(std::string extension) { _extension = std::move(extension); }
    const std::string& mimeType() const { return _mimeType; }
    void setMimeType(std::string mimeType) { _mimeType = std::move(mimeType); }

    // "<ZNExportFormat: address> Type: t, extension: e, description: d", for logs.
    std::string description() const;
    std::string className() const override { return "ZNExportFormat"; }

private:
    std::uint32_t _type = 0;
    std::string _descriptionText;
    std::string _extension;
    std::string _mimeType;
};

}  // namespace skemo
