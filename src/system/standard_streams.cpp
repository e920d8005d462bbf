/*
 * Writes to descriptors 1 and 2, which the enum's values are, and hands failures back as errno
 * values.
 */
#include "system/standard_streams.hpp"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace mirdan::system {

bool is_terminal(StandardStream stream) { return isatty(static_cast<int>(stream)) != 0; }

int write_all(StandardStream stream, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(static_cast<int>(stream), bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // A write of 3 of 10 bytes leaves 7 for the next turn.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

void ignore_broken_pipes() {
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // An ignored signal stays ignored across exec.
    sigaction(SIGPIPE, &ignore, nullptr);
}

}  // namespace mirdan::system
