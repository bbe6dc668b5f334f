// Files the user keeps, written under a temporary name beside their real one
// and given it only when complete and on the disk, so that no partial file is
// ever left under it and an old one is never missing meanwhile. An existing
// file is replaced only when the user asked for that, keeps its permissions
// (and a symbolic link to it stays one), and only a regular file ever is.
#pragma once

#include <string>

// "" when the folder of `path` exists and can be written, else why not.
std::string CheckOutputFolder(const std::string& path);

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();  // an uncommitted file is removed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the temporary file beside `path` (beside the file a link at
    // `path` leads to). False with `error` set.
    bool Create(const std::string& path, std::string* error);
    const std::string& TemporaryPath() const { return temporary; }
    const std::string& Path() const { return path; }

    // Writes all of `bytes` to the temporary file.
    bool Write(const void* bytes, size_t size, std::string* error);
    // Flushes it to the disk and gives it its real name; over an existing
    // file only with `overwrite`, and then, with `backup`, the old file is
    // first given that name as well (a hard link: it is never missing).
    bool Commit(bool overwrite, std::string* error, const std::string& backup = "");
    void Discard();

private:
    std::string path;         // as the user named it
    std::string destination;  // where it is written: the file a link leads to
    std::string temporary;
    int fd = -1;
};

// The text of an errno value for a message about `path`.
std::string FileError(const std::string& path, int error);
