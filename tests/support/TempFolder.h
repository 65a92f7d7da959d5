// A fresh folder under /tmp for a test's files, removed with what it holds.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace vantori::test {

class TempFolder {
  public:
    TempFolder() {
        char dir[] = "/tmp/vantori-test-XXXXXX";
        if (mkdtemp(dir))
            m_path = dir;
    }
    ~TempFolder() {
        if (!m_path.empty())
            std::system(("rm -rf '" + m_path + "'").c_str());
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }  // empty when it could not be made

    // Writes `text` to the file `name` in the folder; its path.
    std::string Write(const char* name, const std::string& text) const {
        const std::string path = m_path + "/" + name;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr) << path;
        if (f) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
        return path;
    }

  private:
    std::string m_path;
};

}  // namespace vantori::test
