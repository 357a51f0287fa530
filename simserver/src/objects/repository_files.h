// The data files of objects: the repository in the server's folder share
// and the optical storage, both folders of the host's file system. Every
// path that comes from a request stays inside its folder.
#pragma once
#include <optional>
#include <string>

namespace objects {

enum class FileResult { Done, NotFound, Exists, Denied, Failed };

// The file below root that a '/'-separated relative path names; nothing for
// an empty path, an absolute one, or one with "." or ".." parts.
std::optional<std::string> fileBelow(const std::string& root, const std::string& relative);

// Copies a file; with overwrite false an existing target is left alone.
// Makes the target's folders.
FileResult copyDataFile(const std::string& from, const std::string& to, bool overwrite);
FileResult removeDataFile(const std::string& path);

// The part of a '/'-separated path after its last '/', and before it.
std::string lastPart(const std::string& path);
std::string folderPart(const std::string& path);

}  // namespace objects
