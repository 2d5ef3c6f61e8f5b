// make-templates: makes the template documents that the application installs on its first start.
//
//     make-templates OUTPUT_FOLDER SCRATCH_FOLDER
//
// Each template is drawn with the model's own items into a document of a scratch documents folder, saved, and
// copied to OUTPUT_FOLDER as ID.smd with its thumbnail ID.png: the resource folder "2.1" that installTemplates
// reads. The build runs it whenever the model code changes; IDs are fixed and no dates are stored, so the same
// code always gives the same documents.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "model/document/SMDocument.h"
#include "tools/make-templates/TemplateBuilder.h"
#include "tools/make-templates/Templates.h"

namespace skemo::templates {

std::span<const Template> allTemplates() {
    static constexpr Template list[] = {
        {"Flow Chart", drawFlowChart},
        {"Mind Map", drawMindMap},
        {"Network", drawNetworkDiagram},
        {"Org Chart", drawOrgChart},
    };
    return list;
}

}  // namespace skemo::templates

namespace {

bool makeFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) std::fprintf(stderr, "make-templates: cannot make %s: %s\n", folder.c_str(), error.message().c_str());
    return !error;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-templates OUTPUT_FOLDER SCRATCH_FOLDER\n");
        return 2;
    }
    const std::filesystem::path output = std::filesystem::absolute(argv[1]);
    const std::filesystem::path scratch = std::filesystem::absolute(argv[2]);
    if (!makeFolder(output) || !makeFolder(scratch)) return 1;
    // The scratch folder stands in for the documents folder and the configuration, so that making the
    // templates never touches the user's own documents or defaults.
    ::setenv("SKEMO_DOCUMENTS", scratch.c_str(), 1);
    ::setenv("SKEMO_CONFIG", (scratch / "config").c_str(), 1);

    using namespace skemo::templates;
    for (const Template& entry : allTemplates()) {
        auto builder = TemplateBuilder::create(entry.ID);
        if (!builder) return 1;
        entry.draw(*builder);
        if (!builder->save(output.string())) return 1;
        std::printf("%s: %zu items\n", entry.ID, builder->itemCount());
    }
    return 0;
}
