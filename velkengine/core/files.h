// Small file-system questions the loaders ask before they open a file that
// may legitimately be absent (a level's tile objects, an import destination),
// so that an absent file is a reported case and never the fatal open path;
// the one check of a data file before it is opened (a FIFO would block the
// open, a file past its bound would be read at length), and the one bounded
// way a loader takes a whole file (a shader's text, an image's bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace VelkEngine {

// True when path names an existing regular file (a folder is no file).
bool FileExists(const std::string& path);

// What FileProblem says of a path that names nothing.
constexpr char kFileNotFound[] = "not found";

// Why path cannot be read as a data file: "" when it names a regular file,
// else kFileNotFound or "not a regular file" (a folder, or a FIFO or a device,
// whose reading may block or never end). One stat of the path as it is: the
// check allocates nothing when it finds no problem.
std::string FileProblem(const std::string& path);

// Why path cannot be taken as a data file of at most max_bytes bytes: "" when
// it can, else FileProblem's reason or "larger than N bytes" (by the size the
// file system states; a sparse file of a few kB on disk may state gigabytes).
std::string DataFileProblem(const std::string& path, std::uintmax_t max_bytes);

// Prints "<what> PATH: problem" for a file that is there but is no data file
// (not a regular file, too large); a file missing or unreadable is told by
// the caller's own failure line alone. Returns whether there is a problem.
bool ReportFileProblem(const char* what, const std::string& path, const std::string& problem);

// What ReadBoundedFile says of a file that cannot be opened or read.
constexpr char kFileUnreadable[] = "cannot be read";

// Reads the whole file at path into text (its bytes as they are) when it is
// a regular file of at most max_bytes bytes, in one pass and into room for
// the size it states, not for the bound. Returns "" on success, else why the
// file was not taken (DataFileProblem, also of what was opened, or
// kFileUnreadable), with text left empty.
std::string ReadBoundedFile(const std::string& path, std::size_t max_bytes, std::string& text);

}  // namespace VelkEngine
