#pragma once
// A temporary folder for the files a test writes, removed with its contents,
// and whole-file reads and writes.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace veltrax::test_support {

class TempFolder {
  public:
    explicit TempFolder(const std::string& prefix = "veltrax") {
        std::string templ = "/tmp/" + prefix + "-XXXXXX";
        if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("no temporary folder");
        path_ = templ;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; } // without a trailing "/"

  private:
    std::string path_;
};

inline void writeTextFile(const std::string& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string readTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace veltrax::test_support
