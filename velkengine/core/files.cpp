#include "core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace VelkEngine {

namespace {

// What one stat of path says of it as a data file: "" for a regular file,
// with its size; kFileNotFound or "not a regular file" otherwise. The path
// goes to the system as it is: no copy is made of it.
std::string StatProblem(const std::string& path, std::uintmax_t& size) {
    struct stat facts {};
    if (path.empty() || stat(path.c_str(), &facts) != 0) return kFileNotFound;
    if (!S_ISREG(facts.st_mode)) return "not a regular file";
    size = static_cast<std::uintmax_t>(facts.st_size);
    return "";
}

std::string LargerThan(std::uintmax_t max_bytes) { return "larger than " + std::to_string(max_bytes) + " bytes"; }

// Closes a descriptor when it goes out of scope.
class OpenFile {
public:
    explicit OpenFile(int fd) : m_fd(fd) {}
    ~OpenFile() {
        if (m_fd >= 0) close(m_fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace

bool FileExists(const std::string& path) {
    std::uintmax_t size = 0;
    return StatProblem(path, size).empty();
}

std::string FileProblem(const std::string& path) {
    std::uintmax_t size = 0;
    return StatProblem(path, size);
}

std::string DataFileProblem(const std::string& path, std::uintmax_t max_bytes) {
    std::uintmax_t size = 0;
    const std::string problem = StatProblem(path, size);
    if (!problem.empty()) return problem;
    return size > max_bytes ? LargerThan(max_bytes) : "";
}

bool ReportFileProblem(const char* what, const std::string& path, const std::string& problem) {
    if (problem.empty()) return false;
    if (problem != kFileNotFound && problem != kFileUnreadable)
        std::printf("%s %s: %s\n", what, path.c_str(), problem.c_str());
    return true;
}

std::string ReadBoundedFile(const std::string& path, std::size_t max_bytes, std::string& text) {
    text.clear();
    const std::string problem = DataFileProblem(path, max_bytes);
    if (!problem.empty()) return problem;
    // Not blocking: should a FIFO have taken the file's place since it was
    // checked, the open does not wait for a writer; what was opened is
    // checked again below.
    const OpenFile file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.fd() < 0) return errno == ENOENT ? kFileNotFound : kFileUnreadable;
    struct stat facts {};
    if (fstat(file.fd(), &facts) != 0) return kFileUnreadable;
    if (!S_ISREG(facts.st_mode)) return "not a regular file";
    const std::uintmax_t stated = static_cast<std::uintmax_t>(facts.st_size);
    if (stated > max_bytes) return LargerThan(max_bytes);

    // Room for the size stated and one byte more, which tells a file that
    // grew since; it then grows by halves, up to one byte past the bound.
    text.resize(static_cast<std::size_t>(stated) + 1);
    std::size_t taken = 0;
    for (;;) {
        if (taken == text.size()) {
            if (taken > max_bytes) break;
            text.resize(std::min(max_bytes + 1, taken + taken / 2 + 1));
        }
        const ssize_t got = read(file.fd(), &text[taken], text.size() - taken);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            text.clear();
            return kFileUnreadable;
        }
        taken += static_cast<std::size_t>(got);
    }
    if (taken > max_bytes) {
        text.clear();
        return LargerThan(max_bytes);
    }
    text.resize(taken);
    return "";
}

}  // namespace VelkEngine
