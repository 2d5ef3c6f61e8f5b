// make-pictures: renders every picture of the manifest at 1x and 2x into the resource folder.
//
//   make-pictures MANIFEST RESOURCES OUTPUT CACHE
//
// MANIFEST is resources/pictures/manifest (its folder holds the drawings and stylesheets), RESOURCES the source
// resource folder, whose "Styles" and "Settings Styles" lists the generated drawings show, OUTPUT the resource folder
// and CACHE a file of this build tree that remembers what each PNG was made from, so that only pictures whose drawing,
// stylesheet or size changed are rendered again. PNGs the manifest no longer names are removed.

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/foundation/PropertyList.h"
#include "tools/make-pictures/Generators.h"
#include "tools/make-pictures/Manifest.h"
#include "tools/make-pictures/Svg.h"

namespace fs = std::filesystem;
using namespace skemo::pictures;

namespace {

// A file that cannot be opened reads as empty text. readManifest has looked for the drawings and
// stylesheets before this is used on them.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Folds each byte in by xor and multiplication, wrapping at 64 bits. Passing an earlier result as
// `hash` continues it over another text. Changing either constant changes the keys, and every
// picture is then rendered again.
std::uint64_t fnv1a(std::string_view text, std::uint64_t hash = 1469598103934665603ull) {
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// One PNG to make: its file name, the drawing, the stylesheet and the pixel size.
struct Job {
    std::string file;
    // Points into the `drawings` of main, shared by all states and scales of a picture, so that
    // vector must outlive the jobs and keep its size.
    const std::string* drawing;
    std::string stylesheet;
    // Width and height are in points; render multiplies them by the scale.
    int width;
    int height;
    int scale;
    // The hash of all that the PNG is made from, compared with the one in the cache file.
    std::string key;
};

// Runs on several threads at once, so it touches only its own handle, surface and output file.
// Each early return has to release what was made up to that point.
bool render(const Job& job, const fs::path& output, std::string& error) {
    GError* failure = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(job.drawing->data()), job.drawing->size(), &failure);
    if (!handle) {
        error = failure ? failure->message : "unreadable drawing";
        if (failure) g_error_free(failure);
        return false;
    }
    if (!job.stylesheet.empty() &&
        !rsvg_handle_set_stylesheet(handle, reinterpret_cast<const guint8*>(job.stylesheet.data()),
                                    job.stylesheet.size(), &failure)) {
        error = failure ? failure->message : "unreadable stylesheet";
        if (failure) g_error_free(failure);
        g_object_unref(handle);
        return false;
    }
    const int w = job.width * job.scale;
    const int h = job.height * job.scale;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    // The viewport covers the whole surface, so the vectors are scaled and not the pixels: a 44x30
    // picture at scale 2 is drawn straight into 88x60.
    const RsvgRectangle viewport{0, 0, double(w), double(h)};
    const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &failure);
    cairo_destroy(cr);
    g_object_unref(handle);
    if (!drawn) {
        error = failure ? failure->message : "drawing failed";
        if (failure) g_error_free(failure);
        cairo_surface_destroy(surface);
        return false;
    }
    // Written under another name and then renamed, so that a run cut short leaves no half-written
    // PNG under the real name.
    const fs::path temporary = output.string() + ".part";
    const bool written = cairo_surface_write_to_png(surface, temporary.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    // The file calls take an error code because an exception leaving a worker thread would end the
    // program.
    std::error_code ignored;
    if (!written) {
        fs::remove(temporary, ignored);
        error = "cannot write " + output.string();
        return false;
    }
    fs::rename(temporary, output, ignored);
    if (ignored) error = "cannot write " + output.string();
    return !ignored;
}

// The drawing of an entry: its layers stacked in one document of the entry's size, each fitted into the whole
// picture by its own viewBox.
std::optional<std::string> drawingFor(const PictureEntry& entry, const fs::path& folder,
                                      const GeneratorContext& context, std::string& error) {
    const std::string w = std::to_string(entry.width);
    const std::string h = std::to_string(entry.height);
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
                      "\" viewBox=\"0 0 " + w + " " + h + "\">\n";
    for (const std::string& layer : entry.layers) {
        std::optional<std::string> text;
        // The "@" only marks a generator call and is cut off before the call is made.
        if (layer.starts_with('@')) {
            text = generateDrawing(layer.substr(1), entry.width, entry.height, context, error);
            if (!text) return std::nullopt;
        } else {
            text = readText(folder / layer);
        }
        const auto parts = splitSvg(*text);
        if (!parts) {
            error = layer + " is not an SVG drawing";
            return std::nullopt;
        }
        // Each layer becomes a nested svg element as large as the picture, so its viewBox does the
        // scaling: a 24x24 glyph in a 48x48 picture doubles in size. Of the layer's own root only
        // viewBox and preserveAspectRatio are carried over; other attributes, such as a fill, must
        // sit on elements inside it.
        svg +=
            "<svg width=\"" + w + "\" height=\"" + h + "\" viewBox=\"" + parts->viewBox + "\"" +
            (parts->preserveAspectRatio.empty() ? "" : " preserveAspectRatio=\"" + parts->preserveAspectRatio + "\"") +
            ">" + parts->inner + "</svg>\n";
    }
    return svg + "</svg>\n";
}

}  // namespace

// Returns 2 for wrong usage, 1 when anything could not be read, drawn or written, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: make-pictures MANIFEST RESOURCES OUTPUT CACHE\n";
        return 2;
    }
    const fs::path manifestFile = argv[1];
    const fs::path folder = manifestFile.parent_path();
    const fs::path output = argv[3];
    const fs::path cacheFile = argv[4];

    std::vector<std::string> errors;
    const auto manifest = readManifest(manifestFile, errors);
    if (!manifest) {
        for (const std::string& line : errors) std::cerr << "make-pictures: " << line << '\n';
        return 1;
    }
    GeneratorContext context;
    context.picturesFolder = folder.string();
    for (const auto& [name, list] :
         {std::pair{"Styles.plist", &context.styles}, std::pair{"Settings Styles.plist", &context.settingsStyles}}) {
        const fs::path path = fs::path(argv[2]) / name;
        auto read = base::PropertyList::readFile(path.string());
        if (!read || !read->isDictionary()) {
            std::cerr << "make-pictures: cannot read " << path.string() << '\n';
            return 1;
        }
        *list = std::move(*read->asDictionary());
    }

    // Drawings first, on this thread: the generators use the model's shared tables.
    std::vector<std::string> drawings(manifest->pictures.size());
    for (std::size_t i = 0; i < manifest->pictures.size(); ++i) {
        const PictureEntry& entry = manifest->pictures[i];
        std::string error;
        auto drawing = drawingFor(entry, folder, context, error);
        // One bad drawing ends the run here, before any PNG or the cache has been touched.
        if (!drawing) {
            std::cerr << "make-pictures: manifest:" << entry.line << ": " << entry.name << ": " << error << '\n';
            return 1;
        }
        // Slot i belongs to picture i. The vector got its full size beforehand because the jobs
        // keep pointers to its strings.
        drawings[i] = std::move(*drawing);
    }

    const std::string common = manifest->stylesheet.empty() ? std::string() : readText(folder / manifest->stylesheet);
    std::vector<Job> jobs;
    for (std::size_t i = 0; i < manifest->pictures.size(); ++i) {
        const PictureEntry& entry = manifest->pictures[i];
        // The state's rules follow the common ones, so that they win where both are equally
        // specific. stateFor cannot return null here, since readManifest refuses unknown suffixes.
        const std::string base =
            entry.baseState.empty()
                ? common
                : common + "\n" + readText(folder / manifest->stateFor(entry.baseState)->stylesheet);
        std::vector<std::pair<std::string, std::string>> variants{{entry.name, base}};
        // Variants start again from the common stylesheet: a base state affects only the picture's
        // plain name.
        for (const std::string& suffix : entry.states) {
            variants.emplace_back(entry.name + suffix,
                                  common + "\n" + readText(folder / manifest->stateFor(suffix)->stylesheet));
        }
        for (const auto& [name, css] : variants) {
            for (const int scale : {1, 2}) {
                Job job{
                    name + (scale == 2 ? "@2x.png" : ".png"), &drawings[i], css, entry.width, entry.height, scale, {}};
                // Chains the size and scale ("44x30@2"), the drawing and the stylesheet. A change
                // to render itself does not alter the key; deleting the cache file forces
                // everything to be rendered again.
                const std::uint64_t hash =
                    fnv1a(css, fnv1a(*job.drawing, fnv1a(std::to_string(job.width) + "x" + std::to_string(job.height) +
                                                         "@" + std::to_string(scale))));
                job.key = std::to_string(hash);
                jobs.push_back(std::move(job));
            }
        }
    }

    std::map<std::string, std::string> cached;
    {
        std::ifstream in(cacheFile);
        // One "key file" pair per line. Reading by words works because validName allows no spaces
        // in names. A missing cache file simply leaves the map empty.
        for (std::string key, file; in >> key >> file;) cached[file] = key;
    }
    std::error_code ignored;
    fs::create_directories(output, ignored);

    // Pictures the manifest no longer names go, so that a renamed picture cannot linger.
    std::map<std::string, std::string> current;
    for (const Job& job : jobs) current[job.file] = job.key;
    // Only files listed in the cache are removed, so anything else in the output folder stays.
    for (const auto& [file, key] : cached) {
        if (!current.count(file)) fs::remove(output / file, ignored);
    }

    std::vector<const Job*> pending;
    for (const Job& job : jobs) {
        const auto found = cached.find(job.file);
        // Rendered when the name is new, its key has changed or its PNG has gone from the folder.
        if (found == cached.end() || found->second != job.key || !fs::exists(output / job.file))
            pending.push_back(&job);
    }

    std::atomic<std::size_t> next{0};
    std::mutex lock;
    std::vector<std::string> failures;
    auto work = [&] {
        // The atomic counter hands each index to exactly one thread, and a thread stops at the
        // first index past the end.
        for (std::size_t i; (i = next++) < pending.size();) {
            std::string error;
            if (!render(*pending[i], output / pending[i]->file, error)) {
                // The lock covers both `failures` and `current`. Taking the key out of `current`
                // keeps it out of the cache, so the next run tries this picture again.
                std::lock_guard guard(lock);
                failures.push_back(pending[i]->file + ": " + error);
                current.erase(pending[i]->file);
            }
        }
    };
    // hardware_concurrency may return 0 when the count is unknown: 0 becomes one thread, and 16 is
    // capped at eight.
    const unsigned threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    // No more threads than pictures, and none when everything is up to date.
    for (unsigned t = 0; t < threads && t < pending.size(); ++t) pool.emplace_back(work);
    // After the joins `failures` and `current` can be read without the lock.
    for (std::thread& thread : pool) thread.join();

    {
        // Written even after failures, so that the pictures that succeeded are not rendered again,
        // and renamed into place like the PNGs.
        const fs::path temporary = cacheFile.string() + ".part";
        std::ofstream out(temporary);
        for (const auto& [file, key] : current) out << key << ' ' << file << '\n';
        out.close();
        fs::rename(temporary, cacheFile, ignored);
    }
    for (const std::string& line : failures) std::cerr << "make-pictures: " << line << '\n';
    // A run with nothing to do prints nothing. The counts are of PNG files, so one picture with
    // one state counts as four.
    if (!pending.empty()) {
        std::cout << "make-pictures: rendered " << (pending.size() - failures.size()) << " of " << jobs.size()
                  << " pictures\n";
    }
    return failures.empty() ? 0 : 1;
}
