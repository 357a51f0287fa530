/*
 * Resolves relative paths to host paths below a root folder, and copies or deletes the files
 * there. copyDataFile and removeDataFile take host paths as given, so a path from a request has to
 * go through fileBelow first. File system errors come back as FileResult values.
 */
#include "objects/repository_files.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace objects {

namespace fs = std::filesystem;

std::optional<std::string> fileBelow(const std::string& root, const std::string& relative) {
  if (root.empty() || relative.empty() || relative[0] == '/' || relative.find('\\') != std::string::npos ||
      relative.find('\0') != std::string::npos || relative.find(':') != std::string::npos)
    return std::nullopt;
  size_t start = 0;
  // The "<=" lets a trailing '/' produce one more, empty part: "A/" is refused just like "A//B".
  while (start <= relative.size()) {
    size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    std::string part = relative.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return std::nullopt;
    start = end + 1;
  }
  return (fs::path(root) / relative).string();
}

FileResult copyDataFile(const std::string& from, const std::string& to, bool overwrite) {
  std::error_code ec;
  if (!fs::is_regular_file(from, ec)) return FileResult::NotFound;
  if (fs::exists(to, ec) && !overwrite) return FileResult::Exists;
  // A failure here is not tested: copy_file resets ec and fails itself when the folder is missing.
  fs::create_directories(fs::path(to).parent_path(), ec);
  // Overwriting can be fixed here because an unwanted overwrite has already returned Exists.
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (!ec) return FileResult::Done;
  return ec == std::errc::permission_denied ? FileResult::Denied : FileResult::Failed;
}

FileResult removeDataFile(const std::string& path) {
  std::error_code ec;
  if (!fs::exists(path, ec)) return FileResult::NotFound;
  if (fs::remove(path, ec)) return FileResult::Done;
  return ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted ? FileResult::Denied
                                                                                       : FileResult::Failed;
}

std::string lastPart(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "A/B/C.TIF" gives "A/B"; a path without '/' gives an empty text, where lastPart gives the whole
// path.
std::string folderPart(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace objects
