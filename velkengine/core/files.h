// Small file-system questions the loaders ask before they open a file that
// may legitimately be absent (a level's tile objects, an import destination),
// so that an absent file is a reported case and never the fatal open path,
// and the one bounded way a loader takes a whole text file.
#pragma once

#include <cstddef>
#include <string>

namespace VelkEngine {

// True when path names an existing regular file (a folder is no file).
bool FileExists(const std::string& path);

// What FileProblem says of a path that names nothing.
constexpr char kFileNotFound[] = "not found";

// Why path cannot be read as a data file: "" when it names a regular file,
// else kFileNotFound or "not a regular file" (a folder, or a FIFO or a device,
// whose reading may block or never end).
std::string FileProblem(const std::string& path);

// Reads the whole file at path into text when it is a regular file of at
// most max_bytes bytes. Returns "" on success, else why the file was not
// taken (FileProblem, "larger than N bytes" or "cannot be read"), with text
// left empty.
std::string ReadBoundedFile(const std::string& path, std::size_t max_bytes, std::string& text);

}  // namespace VelkEngine
