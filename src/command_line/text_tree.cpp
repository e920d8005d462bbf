#include "command_line/text_tree.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "base/file_names.hpp"
#include "files/directory.hpp"
#include "files/file.hpp"
#include "search/search_state.hpp"
#include "system/folder_identity.hpp"

namespace mirdan::command_line {

using base::same_in_any_case;
using files::File;
using files::FileKind;
using files::FileMode;

namespace {

// Folders deeper than this are not entered.
constexpr int kDeepest = 64;
// A NUL in this many first bytes makes a file binary.
constexpr std::size_t kBinaryWindow = 8192;

bool ends_in_any_case(std::string_view name, std::string_view end) {
    return name.size() >= end.size() && same_in_any_case(name.substr(name.size() - end.size()), end);
}

std::string joined(std::string_view folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    return std::string(folder) + (folder.ends_with('/') ? "" : "/") + std::string(name);
}

class Walk {
public:
    Walk(std::vector<std::string>& texts, const Complaint& complain) : texts_(texts), complain_(complain) {}

    // The folder listed as `listed`, its texts named with the folder part `shown`. A link to a
    // folder the walk is inside already (to "." or "..") is passed over: it would lead round
    // and round.
    void folder(const std::string& listed, const std::string& shown, int depth) {
        system::FolderIdentity identity;
        if (!system::folder_identity(listed, identity) || std::ranges::find(inside_, identity) != inside_.end()) return;
        inside_.push_back(identity);
        walk_entries(listed, shown, depth);
        inside_.pop_back();
    }

private:
    void walk_entries(const std::string& listed, const std::string& shown, int depth) {
        std::vector<std::string> names = files::directory_names(listed);
        std::ranges::sort(names);
        for (const std::string& entry : names) {
            if (entry.starts_with('.')) continue;   // hidden, and the folder and its parent
            if (entry.ends_with('/')) {
                const std::string name = entry.substr(0, entry.size() - 1);
                if (depth < kDeepest) folder(joined(listed, name), joined(shown, name), depth + 1);
                continue;
            }
            if (is_program_file(entry)) continue;
            const std::string path = joined(shown, entry);
            File text;
            errno = 0;
            if (!text.open(path, FileMode::read, FileKind::binary)) {
                // FIFOs, devices and sockets are no texts; a file that cannot be read is said.
                const int error = errno;
                if (error != 0) complain_(path, std::strerror(error));
                continue;
            }
            std::array<unsigned char, kBinaryWindow> head;
            const std::size_t n = text.read(head.data(), head.size());
            if (std::memchr(head.data(), 0, n) != nullptr) continue;
            texts_.push_back(path);
        }
    }

    std::vector<std::string>& texts_;
    const Complaint& complain_;
    std::vector<system::FolderIdentity> inside_;   // the folders the walk is in, outermost first
};

}  // namespace

bool is_program_file(std::string_view name) {
    static constexpr std::string_view kNames[] = {
        search::kResultTextName, search::kPreviousResultName, search::kTemporaryResultName,
        search::kDefaultNoteFileName, "$AVE-1T.TMP",
    };
    for (std::string_view own : kNames) {
        if (same_in_any_case(name, own)) return true;
    }
    return ends_in_any_case(name, ".HSH") || name.ends_with(".partial");
}

std::vector<std::string> texts_under(const std::vector<std::string>& paths, const Complaint& complain) {
    std::vector<std::string> texts;
    Walk walk(texts, complain);
    if (paths.empty()) {
        walk.folder(".", "", 0);
        return texts;
    }
    for (const std::string& path : paths) {
        // A folder that can be read lists at least itself and its parent.
        if (!files::directory_names(path).empty()) {
            walk.folder(path, path, 0);
            continue;
        }
        File text;
        errno = 0;
        if (text.open(path, FileMode::read, FileKind::binary)) {
            texts.push_back(path);
        } else {
            const int error = errno;
            complain(path, error != 0 ? std::strerror(error) : "not a regular file");
        }
    }
    return texts;
}

}  // namespace mirdan::command_line
